// The login choosers as a person meets them: what each offers, the requests handed to WeChat, Weibo and QQ, the
// QQ sign-in on the wire and its two outcomes, the roads to the form and the registration, and how the flow
// closes.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/models/SLLoginObj.h"
#include "app/session/SLThirdSDKModel.h"
#include "app/session/SessionRecord.h"
#include "app/ui/SLBaseNavController.h"
#include "app/ui/login/SLLoginByPhoneViewController.h"
#include "app/ui/login/SLLoginViewController.h"
#include "app/ui/login/SLResgisterViewController.h"
#include "app/ui/login/SLTestLoginViewController.h"
#include "crypto/Digest.h"
#include "net/HttpBodies.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/NavigationController.h"
#include "sdk/OutsideServices.h"
#include "sdk/push/SimulatedPushClient.h"
#include "sdk/qq/SimulatedQqClient.h"
#include "sdk/wechat/SimulatedWeChatClient.h"
#include "sdk/weibo/SimulatedWeiboClient.h"
#include "support/AppHarness.h"

namespace selvaro {
namespace {

const char* const kLoginNotifications[] = {"login_in_appdelgate", "login_phone_occur", "login_cancel", "login_succeed",
                                           "CHANGETOTRAVELLIST"};

// One booted app with the application's stack of one screen; a table test makes one per case.
struct Scene {
  // The flow presented over the stack as a presenter does.
  template <typename Chooser>
  std::shared_ptr<Chooser> present() {
    base = ViewController::create<ViewController>();
    app.window()->setRootViewController(ViewController::create<SLBaseNavController>(base));
    app.window()->makeKeyAndVisible();
    auto chooser = ViewController::create<Chooser>();
    flow = ViewController::create<NavigationController>(chooser);
    flow->setNavigationBarHidden(true);
    EXPECT_TRUE(base->presentViewController(flow, true));
    app.runUntilIdle();
    return chooser;
  }
  bool flowShown() { return !app.window()->presentedViewControllers().empty(); }
  std::map<std::string, std::string> lastForm() {
    std::map<std::string, std::string> fields;
    for (auto& [k, v] : app.fake().lastForm()) fields[k] = v;
    return fields;
  }
  std::vector<std::string> posted() const {
    std::vector<std::string> names;
    for (auto& e : recorder.entries()) names.push_back(e.name);
    return names;
  }
  // The QQ app agrees and returns to the client, which hands the URL to the QQ library.
  void qqAgrees(const std::string& openId, const std::string& accessToken = "qq-access") {
    auto qq = OutsideServices::shared().simulatedQq();
    ASSERT_TRUE(qq->handleOpenURL(qq->answerLogin(openId, accessToken)));
    app.runUntilIdle();
  }
  void answerAuth(const std::string& data) {
    app.fake().respondJson(R"({"err_code":"0","err_msg":"","data":)" + data + "}");
    app.runUntilIdle();
  }

  AppHarness app;
  std::shared_ptr<ViewController> base;
  std::shared_ptr<NavigationController> flow;
  Inspector inspector;
  NotificationRecorder recorder{{std::begin(kLoginNotifications), std::end(kLoginNotifications)}};
};

TEST(LoginChooser, EachChooserOffersItsChoices) {
  const std::vector<std::string> kOutside = {"微信登录", "微博登录", "QQ登录", "手机号码登录"};
  const std::vector<std::string> kBoth = {"青枞旅行", "青枞账号登录", "注册账号"};
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced" : "full");
    Scene s;
    if (reduced)
      s.present<SLTestLoginViewController>();
    else
      s.present<SLLoginViewController>();
    for (auto& text : kOutside) EXPECT_EQ(s.inspector.hasText(text), !reduced) << text;
    for (auto& text : kBoth) EXPECT_TRUE(s.inspector.hasText(text)) << text;
    EXPECT_TRUE(s.inspector.find("关闭"));
  }
}

TEST(LoginChooser, WeChatAndWeiboButtonsHandTheirRequestsToTheOutsideApps) {
  Scene s;
  s.present<SLLoginViewController>();
  auto& flowState = SLThirdSDKModel::sharedInstance();
  auto wechat = OutsideServices::shared().simulatedWeChat();
  wechat->registerApp(Settings::shared().get("wechat_app_id"));

  ASSERT_TRUE(s.inspector.tap("微信登录"));
  EXPECT_EQ(flowState.sdkType, SLThirdSDKModel::kWeChatLogin);
  auto request = wechat->log().last("sendAuthRequest");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->args["scope"], "snsapi_message,snsapi_userinfo,snsapi_friend,snsapi_contact");
  std::string state = request->args["state"].get<std::string>();
  EXPECT_EQ(state.size(), 32u) << "a fresh, unguessable state for each request";
  EXPECT_EQ(state.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(request->args["openIdIsAppId"], true);
  ASSERT_TRUE(s.inspector.tap("微信登录"));
  EXPECT_NE(wechat->log().last("sendAuthRequest")->args["state"], state);

  ASSERT_TRUE(s.inspector.tap("微博登录"));
  EXPECT_EQ(flowState.sdkType, SLThirdSDKModel::kWeiboLogin);
  auto weibo = OutsideServices::shared().simulatedWeibo()->log().last("sendAuthRequest");
  ASSERT_TRUE(weibo);
  EXPECT_EQ(weibo->args["redirectUri"], "https://api.weibo.com/oauth2/default.html");
  EXPECT_EQ(weibo->args["scope"], "all");

  // Each image and its caption are one control, drawn once by the caption, and its number taps the image.
  const std::string drawn = s.inspector.render();
  const size_t shown = drawn.find("[微信登录] <weixin>\n");
  ASSERT_NE(shown, std::string::npos) << drawn;
  EXPECT_EQ(drawn.find("微信登录"), drawn.rfind("微信登录")) << drawn;
  EXPECT_EQ(drawn.find("weixin"), drawn.rfind("weixin")) << drawn;
  const size_t hash = drawn.rfind('#', shown);
  ASSERT_NE(hash, std::string::npos);
  ASSERT_TRUE(s.inspector.tap(drawn.substr(hash, shown - 1 - hash)));
  EXPECT_EQ(flowState.sdkType, SLThirdSDKModel::kWeChatLogin);
  EXPECT_EQ(wechat->log().count("sendAuthRequest"), 3u);
  EXPECT_TRUE(s.flowShown()) << "the chooser waits for the outside app";
  EXPECT_EQ(s.app.fake().requestCount(), 0u);
}

TEST(LoginChooser, QqButtonAsksForTheTwentyTwoPermissionsInOrder) {
  Scene s;
  auto chooser = s.present<SLLoginViewController>();
  ASSERT_TRUE(s.inspector.tap("QQ登录"));
  EXPECT_EQ(SLThirdSDKModel::sharedInstance().sdkType, SLThirdSDKModel::kQQLogin);
  auto qq = OutsideServices::shared().simulatedQq();
  auto call = qq->log().last("authorize");
  ASSERT_TRUE(call);
  const std::vector<std::string> kPermissions = {"get_user_info",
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
  EXPECT_EQ(call->args["permissions"], Value(kPermissions));
  EXPECT_EQ(call->args["allowBrowser"], true);
  EXPECT_TRUE(qq->appIdIs(Settings::shared().get("qq_app_id")));
  EXPECT_EQ(chooser->tencentLogin(), OutsideServices::shared().qq());
}

TEST(LoginChooser, QqSignInSendsTheSignedAuthRequest) {
  struct Case {
    const char* name;
    std::string registrationId;
    std::string deviceToken;
  };
  const Case kCases[] = {{"push registration id", "reg-77", "reg-77"},
                         {"no registration id yet", "", "QQOPEN9default"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.present<SLLoginViewController>();
    OutsideServices::shared().simulatedPush()->setRegistrationId(c.registrationId);
    ASSERT_TRUE(s.inspector.tap("QQ登录"));
    s.qqAgrees("QQOPEN9");

    ASSERT_EQ(s.app.fake().requestCount(), 1u);
    auto sent = s.app.fake().lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, Settings::shared().userApiBase() + "/user/auth");
    std::vector<std::string> array = {"qq", "QQOPEN9", c.deviceToken, "iOS", Settings::shared().get("signing_salt")};
    std::sort(array.begin(), array.end());
    std::string joined;
    for (auto& text : array) joined += text;
    std::map<std::string, std::string> expected = {{"devicetoken", c.deviceToken},
                                                   {"authtype", "qq"},
                                                   {"authkey", "QQOPEN9"},
                                                   {"type", "iOS"},
                                                   {"signature", md5Hex(joined)}};
    EXPECT_EQ(s.lastForm(), expected);
    EXPECT_EQ(SLThirdSDKModel::sharedInstance().authkey, "QQOPEN9");
    EXPECT_EQ(s.app.huds(), std::vector<std::string>{"spinner:登录中..."});
    // A request still waiting keeps its service alive: let it end.
    s.app.fake().fail("test over");
    s.app.runUntilIdle();
  }
}

TEST(LoginChooser, QqWithoutAccessTokenOrCancelledSendsNothing) {
  Scene s;
  s.present<SLLoginViewController>();
  ASSERT_TRUE(s.inspector.tap("QQ登录"));
  s.qqAgrees("QQOPEN9", "");
  auto qq = OutsideServices::shared().simulatedQq();
  ASSERT_TRUE(qq->handleOpenURL(qq->answerLoginFailed(true)));
  s.app.runUntilIdle();
  EXPECT_EQ(s.app.fake().requestCount(), 0u);
  EXPECT_TRUE(s.flowShown());
  EXPECT_TRUE(s.posted().empty());
  EXPECT_TRUE(s.app.huds().empty());
}

TEST(LoginChooser, BoundQqAccountSignsInAndClosesTheFlow) {
  Scene s;
  s.present<SLLoginViewController>();
  auto& defaults = UserDefaults::standard();
  defaults.setString(keys::kUserPasswd, "old secret");
  defaults.setString(keys::kAvatar, "http://img.test/old.png");
  ASSERT_TRUE(s.inspector.tap("QQ登录"));
  s.qqAgrees("QQOPEN9");
  std::shared_ptr<SLLoginObj> announced;
  auto token = NotificationCenter::defaultCenter().addObserver("login_in_appdelgate", [&](const Notification& n) {
    if (auto* p = n.objectAs<std::shared_ptr<SLLoginObj>>()) announced = *p;
  });
  s.answerAuth(R"({"username":"qq_user","token":"tk-1","nonce":"nc-1","avatar":null,"rongtoken":"rt-1"})");

  EXPECT_EQ(SessionRecord::username(), "qq_user");
  EXPECT_EQ(SessionRecord::token(), "tk-1");
  EXPECT_EQ(SessionRecord::nonce(), "nc-1");
  EXPECT_EQ(SessionRecord::rongToken(), "rt-1");
  EXPECT_FALSE(defaults.hasKey(keys::kAvatar)) << "a null avatar counts as absent";
  EXPECT_EQ(defaults.textForKey(keys::kUserPasswd), "");
  EXPECT_EQ(UserDefaults(defaults.filePath()).textForKey(keys::kToken), "tk-1") << "written to disk at once";
  ASSERT_TRUE(announced);
  EXPECT_EQ(announced->username, std::optional<std::string>("qq_user"));

  EXPECT_EQ(s.posted(), std::vector<std::string>{"login_in_appdelgate"}) << "no login_succeed, no login_cancel";
  EXPECT_FALSE(s.flowShown());
  EXPECT_EQ(s.base->appearance(), ViewController::Appearance::Appeared);
  EXPECT_TRUE(s.app.huds().empty());
}

TEST(LoginChooser, QqReplyWithoutATokenIsIgnored) {
  for (const char* data : {R"({"username":"u","token":"","nonce":"n"})", R"({"username":"u","token":null})"}) {
    SCOPED_TRACE(data);
    Scene s;
    s.present<SLLoginViewController>();
    ASSERT_TRUE(s.inspector.tap("QQ登录"));
    s.qqAgrees("QQOPEN9");
    s.answerAuth(data);
    EXPECT_FALSE(UserDefaults::standard().hasKey(keys::kUsername));
    EXPECT_FALSE(UserDefaults::standard().hasKey(keys::kNonce));
    EXPECT_TRUE(s.posted().empty());
    EXPECT_TRUE(s.flowShown());
  }
}

TEST(LoginChooser, UnboundQqAccountOpensTheFormInBindingMode) {
  // The stand-in answers an empty text; anything that is not a dictionary means the same.
  for (const char* data : {R"("")", "[]", "null", R"("请绑定手机号")"}) {
    SCOPED_TRACE(data);
    Scene s;
    auto chooser = s.present<SLLoginViewController>();
    ASSERT_TRUE(s.inspector.tap("QQ登录"));
    s.qqAgrees("QQOPEN9");
    s.answerAuth(data);

    ASSERT_EQ(s.recorder.entries().size(), 1u);
    EXPECT_EQ(s.recorder.entries()[0].name, "login_phone_occur");
    EXPECT_FALSE(s.recorder.entries()[0].hasObject);
    ASSERT_EQ(s.flow->viewControllers().size(), 2u);
    auto form = std::dynamic_pointer_cast<SLLoginByPhoneViewController>(s.flow->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form, chooser->loginPage());
    EXPECT_TRUE(form->isMobileForm());
    EXPECT_EQ(SLThirdSDKModel::sharedInstance().sdkType, SLThirdSDKModel::kQQLogin);
    EXPECT_EQ(SLThirdSDKModel::sharedInstance().authkey, "QQOPEN9");
    EXPECT_FALSE(SessionRecord::signedIn());
  }
}

TEST(LoginChooser, FormButtonsSetTheFlowCodeAndPushTheForm) {
  struct Case {
    bool reduced;
    const char* button;
    int sdkType;
    bool mobileForm;
  };
  const Case kCases[] = {{false, "手机号码登录", SLThirdSDKModel::kMobileLogin, true},
                         {false, "青枞账号登录", SLThirdSDKModel::kAccountLogin, false},
                         {true, "青枞账号登录", SLThirdSDKModel::kAccountLogin, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.button) + (c.reduced ? " (reduced)" : " (full)"));
    Scene s;
    std::shared_ptr<SLLoginChooser> chooser;
    if (c.reduced)
      chooser = s.present<SLTestLoginViewController>();
    else
      chooser = s.present<SLLoginViewController>();
    SLThirdSDKModel::sharedInstance().sdkType = SLThirdSDKModel::kQQLogin;
    ASSERT_TRUE(s.inspector.tap(c.button));
    s.app.runUntilIdle();
    EXPECT_EQ(SLThirdSDKModel::sharedInstance().sdkType, c.sdkType);
    auto form = std::dynamic_pointer_cast<SLLoginByPhoneViewController>(s.flow->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form, chooser->loginPage());
    EXPECT_EQ(form->isMobileForm(), c.mobileForm);
    EXPECT_EQ(form->appearance(), ViewController::Appearance::Appeared);
  }
}

TEST(LoginChooser, RegisterLinkPushesTheRegistration) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced" : "full");
    Scene s;
    if (reduced)
      s.present<SLTestLoginViewController>();
    else
      s.present<SLLoginViewController>();
    ASSERT_TRUE(s.inspector.tap("注册账号"));
    s.app.runUntilIdle();
    EXPECT_EQ(s.flow->viewControllers().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<SLResgisterViewController>(s.flow->topViewController()));
  }
}

TEST(LoginChooser, CloseAnnouncesTheCancelOnlyOnceTheFlowIsGone) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced" : "full");
    Scene s;
    std::shared_ptr<SLLoginChooser> chooser;
    if (reduced)
      chooser = s.present<SLTestLoginViewController>();
    else
      chooser = s.present<SLLoginViewController>();
    struct Seen {
      bool flowShown;
      ViewController::Appearance chooser;
      bool hasObject;
    };
    std::vector<Seen> atCancel;
    auto token = NotificationCenter::defaultCenter().addObserver("login_cancel", [&](const Notification& n) {
      atCancel.push_back({s.flowShown(), chooser->appearance(), n.object.has_value()});
    });
    ASSERT_TRUE(s.inspector.tap("关闭"));
    EXPECT_TRUE(atCancel.empty()) << "not while the flow is still going";
    s.app.runUntilIdle();
    ASSERT_EQ(atCancel.size(), 1u);
    EXPECT_FALSE(atCancel[0].flowShown);
    EXPECT_EQ(atCancel[0].chooser, ViewController::Appearance::Disappeared);
    EXPECT_FALSE(atCancel[0].hasObject);
    EXPECT_EQ(s.base->appearance(), ViewController::Appearance::Appeared);
    EXPECT_EQ(s.posted(), std::vector<std::string>{"login_cancel"});
  }
}

TEST(LoginChooser, OutsideSignInNotificationsReachOnlyALiveChooser) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced" : "full");
    Scene s;
    std::weak_ptr<SLLoginChooser> weak;
    if (reduced)
      weak = s.present<SLTestLoginViewController>();
    else
      weak = s.present<SLLoginViewController>();
    SLThirdSDKModel::sharedInstance().sdkType = SLThirdSDKModel::kWeChatLogin;
    SLThirdSDKModel::sharedInstance().authkey = "union-1";
    NotificationCenter::defaultCenter().post("login_phone_occur");
    s.app.runUntilIdle();
    auto form = std::dynamic_pointer_cast<SLLoginByPhoneViewController>(s.flow->topViewController());
    ASSERT_TRUE(form) << "binding asked for by the application delegate";
    EXPECT_TRUE(form->isMobileForm());
    form.reset();

    NotificationCenter::defaultCenter().post("login_in_appdelgate", std::make_shared<SLLoginObj>());
    s.app.runUntilIdle();
    EXPECT_FALSE(s.flowShown()) << "the whole flow closes, the form included";
    EXPECT_EQ(s.posted(), (std::vector<std::string>{"login_phone_occur", "login_in_appdelgate"}))
        << "nothing is posted on this close";

    s.flow.reset();
    EXPECT_TRUE(weak.expired());
    NotificationCenter::defaultCenter().post("login_phone_occur");
    NotificationCenter::defaultCenter().post("login_in_appdelgate");
    s.app.runUntilIdle();
    EXPECT_FALSE(s.flowShown());
    EXPECT_EQ(s.posted().size(), 4u);
  }
}

}  // namespace
}  // namespace selvaro
