#include "app/AppDelegate.h"

#include <cstdint>
#include <vector>

#include "app/api/SLVersonService.h"
#include "app/api/services/AccountServices.h"
#include "app/models/LLObjBuilder.h"
#include "app/models/SLLoginObj.h"
#include "app/session/SLThirdSDKModel.h"
#include "app/session/SessionRecord.h"
#include "app/ui/SLBaseNavController.h"
#include "app/ui/SLNewFeatureViewController.h"
#include "app/ui/Screens.h"
#include "app/util/SLCommonUtils.h"
#include "app/session/OutsideSignIn.h"
#include "net/HttpBodies.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/loop/GlobalQueue.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "sdk/OutsideServices.h"

namespace selvaro {
namespace {

// The host as the platform's URL object reports it: case kept, without user information or port.
std::string hostOf(const std::string& url) {
  auto sep = url.find("://");
  if (sep == std::string::npos) return "";
  std::string authority = url.substr(sep + 3, url.find_first_of("/?#", sep + 3) - (sep + 3));
  if (auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  if (auto colon = authority.rfind(':'); colon != std::string::npos && authority.find(']', colon) == std::string::npos)
    authority.erase(colon);
  return authority;
}

}  // namespace

bool AppDelegate::didFinishLaunchingWithOptions(const Value& launchOptions) {
  auto& defaults = UserDefaults::standard();
  auto& settings = Settings::shared();
  auto& services = OutsideServices::shared();
  defaults.setInteger(keys::kChatLoginStatus, 0);

  auto analytics = services.analytics();
  analytics->setCrashReportEnabled(true);
  analytics->start(settings.get("analytics_app_id"), settings.get("analytics_channel"));
  services.im()->init(settings.get("im_app_key"));

  requestHttpDataWithBaseInfo();

  window_ = Application::shared().keyWindow();
  if (!window_) window_ = std::make_shared<Window>();
  if (defaults.boolForKey(keys::kIsFirst)) {
    // The start screen is the one the launch provided: the core does not know the screens it serves.
    if (auto start = Screens::make(screens::Start{}))
      window_->setRootViewController(ViewController::create<SLBaseNavController>(start));
  } else {
    window_->setRootViewController(ViewController::create<SLNewFeatureViewController>());
  }
  window_->makeKeyAndVisible();

  thirdSDKRegister();

  auto push = services.push();
  push->registerForRemoteNotifications(PushClient::kAlert | PushClient::kBadge | PushClient::kSound);
  push->setup(launchOptions, settings.get("push_app_key"));
  return true;
}

void AppDelegate::requestHttpDataWithBaseInfo() {
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  GlobalQueue::shared().post([weak] {
    auto service = std::dynamic_pointer_cast<SLVersonService>(SLbaseService::instance<SLVersonService>());
    // The shared instance belongs to whichever service asked first; the request itself needs no state of it.
    if (!service) service = std::make_shared<SLVersonService>();
    service->postVerson(
        [weak](const Value& reply) {
          if (auto self = weak.lock()) self->handleVersionReply(reply);
        },
        [](const std::string&) {});
  });
}

void AppDelegate::handleVersionReply(const Value& reply) {
  Value body = Value::object();
  if (const Value* b = getMember(reply, "body")) body = *b;
  if (getInt(body, "needUpdate") == 0) return;
  Value model = Value::object();
  if (const Value* m = getMember(body, "model")) model = *m;
  updateInfo_ = getString(model, "contents");
  url_ = Settings::shared().get("store_page_url");
  urlEscaped_ = false;
  const Value* forced = getMember(model, "isForced");
  UserDefaults::standard().setObject(kEnforceKey, forced ? *forced : Value());
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  dispatchMain([weak] {
    if (auto self = weak.lock()) self->updateAlert();
  });
}

void AppDelegate::updateAlert() {
  auto& defaults = UserDefaults::standard();
  std::weak_ptr<AlertViewDelegate> delegate = std::static_pointer_cast<AlertViewDelegate>(shared_from_this());
  std::shared_ptr<AlertView> alert;
  if (defaults.integerForKey(kEnforceKey) != 0) {
    alert = AlertView::create("更新提示", updateInfo_, delegate, "立即更新");
  } else {
    defaults.setString(kWarmingKey, "1");
    alert = AlertView::create("更新提示", updateInfo_, delegate, "立即更新", {"取消"});
  }
  alert->setTag(kUpdateAlertTag);
  alert->show();
}

void AppDelegate::alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) {
  if (alert.tag() != kUpdateAlertTag || buttonIndex != 0) return;
  if (!urlEscaped_) {
    url_ = UrlOpener::addingPercentEscapes(url_);
    urlEscaped_ = true;
  }
  UrlOpener::shared().openURL(url_);
  // The platform has already taken the alert away; a forced update puts it straight back.
  if (UserDefaults::standard().integerForKey(kEnforceKey) != 0) alert.show();
}

void AppDelegate::thirdSDKRegister() {
  auto& settings = Settings::shared();
  OutsideServices::shared().wechat()->registerApp(settings.get("wechat_app_id"));
  OutsideServices::shared().weibo()->registerApp(settings.get("weibo_app_key"));
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const std::string& tokenBytes) {
  std::vector<uint8_t> bytes(tokenBytes.begin(), tokenBytes.end());
  OutsideServices::shared().push()->registerDeviceToken(bytes);
  static const char* kHex = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  auto& defaults = UserDefaults::standard();
  defaults.setString(kDeviceTokenKey, hex);
  defaults.synchronize();
  OutsideServices::shared().im()->setDeviceToken(hex);
}

void AppDelegate::didReceiveRemoteNotification(const Value& userInfo) {
  OutsideServices::shared().push()->handleRemoteNotification(userInfo);
}

void AppDelegate::didReceiveRemoteNotification(const Value& userInfo, std::function<void(FetchResult)> completion) {
  didReceiveRemoteNotification(userInfo);
  if (completion) completion(FetchResult::NewData);
}

void AppDelegate::didReceiveLocalNotification(const Value& notification) {
  OutsideServices::shared().push()->showLocalNotificationAtFront(notification);
}

void AppDelegate::applicationDidEnterBackground() {
  auto im = OutsideServices::shared().im();
  Application::shared().setApplicationIconBadgeNumber(im->privateUnreadCount());
  im->disconnect();
}

void AppDelegate::applicationWillEnterForeground() {
  auto& app = Application::shared();
  app.setApplicationIconBadgeNumber(0);
  app.cancelAllLocalNotifications();
  std::string token = SessionRecord::rongToken();
  if (token.empty()) return;
  OutsideServices::shared().im()->connectWithToken(
      token, [](const std::string&) {}, [](int) {}, [] {});
}

bool AppDelegate::openURL(const std::string& url, const std::string& /*sourceApplication*/) {
  // The pay screen hears the result through the callback it gave with the order; nothing is left to do here.
  // A result nobody waits for (no Alipay payment handed over) is not processed at all.
  const auto& flow = SLThirdSDKModel::sharedInstance();
  if (hostOf(url) == "safepay" && flow.sdkType == SLThirdSDKModel::kAlipay && flow.paymentAwaited())
    OutsideServices::shared().alipay()->processOrderWithPaymentResult(url, [](const Value&) {});
  return handleOpenURL(url);
}

bool AppDelegate::handleOpenURL(const std::string& url) {
  auto& services = OutsideServices::shared();
  switch (SLThirdSDKModel::sharedInstance().sdkType) {
    case SLThirdSDKModel::kWeChatLogin:
    case SLThirdSDKModel::kWeChatPay:
      return services.wechat()->handleOpenURL(url, weak_from_this());
    case SLThirdSDKModel::kQQLogin:
      return services.qq()->handleOpenURL(url);
    default:
      return services.weibo()->handleOpenURL(url, weak_from_this());
  }
}

void AppDelegate::onResp(const WeChatResponse& response) {
  auto& center = NotificationCenter::defaultCenter();
  if (SLThirdSDKModel::sharedInstance().sdkType == SLThirdSDKModel::kWeChatPay) {
    if (response.kind != WeChatResponse::Kind::kPay || !SLThirdSDKModel::sharedInstance().paymentAwaited()) return;
    if (response.errCode == WeChatResponse::kSuccess) center.post(kWeiXinPaySucceed);
    if (response.errCode == WeChatResponse::kUserCancel) center.post(kWeiXinPayFailed);
    return;
  }
  if (response.kind != WeChatResponse::Kind::kAuth) return;
  // Only the answer to the chooser's own request, once, while it waits; a refusal ends the wait as well.
  if (!OutsideSignIn::takeAnswer(SLThirdSDKModel::kWeChatLogin, response.state)) return;
  if (response.errCode != WeChatResponse::kSuccess) return;
  auto& settings = Settings::shared();
  // The code comes from outside: encoded, it cannot add fields of its own to the request.
  std::string query = "appid=" + percentEncode(settings.get("wechat_app_id")) +
                      "&secret=" + percentEncode(settings.get("wechat_app_secret")) +
                      "&code=" + percentEncode(response.code) + "&grant_type=authorization_code";
  auto service = std::make_shared<SLWechatLoginService>();
  service->setDelegate(std::static_pointer_cast<BaseServiceDelegate>(shared_from_this()));
  service->getOpenIdForWeChat(query);
}

void AppDelegate::onResponseSuccess(const ServiceResult& result) {
  if (SLThirdSDKModel::sharedInstance().sdkType != SLThirdSDKModel::kWeChatLogin) return;
  const Value* unionid = getMember(result.payload, "unionid");
  if (unionid == nullptr || unionid->is_null()) return;
  std::string key = SLCommonUtils::emptyString(*unionid);
  SLThirdSDKModel::sharedInstance().authkey = key;
  signInWithOutsideAccount("weixin", key);
}

void AppDelegate::didReceiveWeiboResponse(const WeiboAuthResponse& response) {
  if (!OutsideSignIn::takeAnswer(SLThirdSDKModel::kWeiboLogin)) return;
  if (response.statusCode != WeiboAuthResponse::kSuccess) return;
  const Value* uid = getMember(response.userInfo, "uid");
  std::string key = uid ? SLCommonUtils::emptyString(*uid) : "";
  SLThirdSDKModel::sharedInstance().authkey = key;
  signInWithOutsideAccount("weibo", key);
}

void AppDelegate::signInWithOutsideAccount(const std::string& authType, const std::string& authKey) {
  OutsideSignIn::post(authType, authKey, std::static_pointer_cast<BaseServiceDelegate>(shared_from_this()));
}

void AppDelegate::onResponseSuccessLoginSDK(const ServiceResult& result) { OutsideSignIn::handleReply(result); }

}  // namespace selvaro
