#include "app/AppDelegate.h"

#include <cstdint>
#include <vector>

#include "app/api/SLVersonService.h"
#include "app/session/SessionRecord.h"
#include "app/ui/SLBaseNavController.h"
#include "app/ui/SLNewFeatureViewController.h"
#include "catalogue/SLMainViewController.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/loop/GlobalQueue.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "sdk/OutsideServices.h"

namespace selvaro {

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
    auto main = ViewController::create<SLMainViewController>();
    window_->setRootViewController(ViewController::create<SLBaseNavController>(main));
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

}  // namespace selvaro
