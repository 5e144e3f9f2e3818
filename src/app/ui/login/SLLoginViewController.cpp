#include "app/ui/login/SLLoginViewController.h"

#include "app/api/services/AccountServices.h"
#include "app/models/LLObjBuilder.h"
#include "app/models/SLLoginObj.h"
#include "app/session/OutsideSignIn.h"
#include "app/session/SLThirdSDKModel.h"
#include "app/session/SessionRecord.h"
#include "app/util/SLCommonUtils.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "sdk/OutsideServices.h"

namespace selvaro {

const std::vector<std::string>& SLLoginViewController::qqPermissions() {
  static const std::vector<std::string> kPermissions = {"get_user_info",
                                                        "get_simple_userinfo",
                                                        "add_album",
                                                        "add_idol",
                                                        "add_one_blog",
                                                        "add_pic_t",
                                                        "add_share",
                                                        "add_topic",
                                                        "check_page_fans",
                                                        "del_idol",
                                                        "del_t",
                                                        "get_fanslist",
                                                        "get_idollist",
                                                        "get_info",
                                                        "get_other_info",
                                                        "get_repost_list",
                                                        "list_album",
                                                        "upload_pic",
                                                        "get_vip_info",
                                                        "get_vip_rich_info",
                                                        "get_intimate_friends_weibo",
                                                        "match_nick_tips_weibo"};
  return kPermissions;
}

void SLLoginViewController::addChoices(View& view) {
  double width = Window::screenBounds().width;
  std::weak_ptr<SLLoginViewController> weak = selfAs<SLLoginViewController>();
  struct Choice {
    const char* image;
    const char* caption;
    void (SLLoginViewController::*action)();
  };
  const Choice kChoices[] = {{"weixin", "微信登录", &SLLoginViewController::pressWeChat},
                             {"weibo", "微博登录", &SLLoginViewController::pressSina},
                             {"QQ", "QQ登录", &SLLoginViewController::pressQQ}};
  double side = 60;
  double gap = (width - 3 * side) / 4;
  for (int i = 0; i < 3; ++i) {
    const Choice& c = kChoices[i];
    double x = gap + i * (side + gap);
    auto button = std::make_shared<Button>();
    button->setImage(c.image);
    // Named by its caption: picture and caption are one choice to a person.
    button->setAccessibilityName(c.caption);
    button->setFrame({x, 180, side, side});
    button->addTarget(selfAs<SLLoginViewController>(), c.action);
    view.addSubview(button);
    // The caption takes the tap as well, as on the phone.
    auto caption = std::make_shared<Label>(c.caption);
    caption->setFrame({x - 10, 180 + side + 5, side + 20, 20});
    caption->setTextColor("#FFFFFF");
    caption->setFontSize(14);
    caption->setTextAlignment(TextAlignment::Center);
    caption->setUserInteractionEnabled(true);
    caption->addTapAction(weak, [weak, action = c.action] {
      if (auto self = weak.lock()) ((*self).*action)();
    });
    view.addSubview(caption);
    button->addPart(caption);
  }
  view.addSubview(divider(300));
  auto phone = wideButton("手机号码登录", 330);
  phone->addTarget(selfAs<SLLoginViewController>(), &SLLoginViewController::pressLoginPhone);
  view.addSubview(phone);
  auto account = wideButton("青枞账号登录", 390);
  account->addTarget(selfAs<SLLoginChooser>(), &SLLoginChooser::pressLoginSelvaro);
  view.addSubview(account);
}

void SLLoginViewController::pressWeChat() {
  SLThirdSDKModel::sharedInstance().sdkType = SLThirdSDKModel::kWeChatLogin;
  // A fresh state per request: a fixed one would let any page forge the WeChat app's answer.
  std::string state = OutsideSignIn::newState();
  OutsideSignIn::await(SLThirdSDKModel::kWeChatLogin, weak_from_this(), state);
  WeChatAuthRequest request{kWeChatScope, state, Settings::shared().get("wechat_app_id")};
  OutsideServices::shared().wechat()->sendAuthRequest(request);
}

void SLLoginViewController::pressSina() {
  SLThirdSDKModel::sharedInstance().sdkType = SLThirdSDKModel::kWeiboLogin;
  OutsideSignIn::await(SLThirdSDKModel::kWeiboLogin, weak_from_this());
  OutsideServices::shared().weibo()->sendAuthRequest(Settings::shared().get("weibo_redirect_uri"), "all");
}

void SLLoginViewController::pressQQ() {
  SLThirdSDKModel::sharedInstance().sdkType = SLThirdSDKModel::kQQLogin;
  OutsideSignIn::await(SLThirdSDKModel::kQQLogin, weak_from_this());
  tencentLogin_ = OutsideServices::shared().qq();
  tencentLogin_->authorize(Settings::shared().get("qq_app_id"), qqPermissions(), true, selfAs<QqLoginDelegate>());
}

void SLLoginViewController::pressLoginPhone() {
  SLThirdSDKModel::sharedInstance().sdkType = SLThirdSDKModel::kMobileLogin;
  changetoLogin();
}

void SLLoginViewController::tencentDidLogin(const QqAuthorization& authorization) {
  if (authorization.accessToken.empty() || !OutsideSignIn::takeAnswer(SLThirdSDKModel::kQQLogin)) return;
  SLThirdSDKModel::sharedInstance().authkey = authorization.openId;
  loginService_ = OutsideSignIn::post("qq", authorization.openId, selfAs<BaseServiceDelegate>());
}

void SLLoginViewController::tencentDidNotLogin(bool /*cancelled*/) {
  OutsideSignIn::takeAnswer(SLThirdSDKModel::kQQLogin);
}

void SLLoginViewController::onResponseSuccessLoginSDK(const ServiceResult& result) {
  OutsideSignIn::handleReply(result);
}

}  // namespace selvaro
