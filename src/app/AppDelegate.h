#pragma once
// The application's delegate: the launch sequence, the update alert the operations API asks for, push
// registration, and the chat connection and icon badge kept in step with foreground and background.

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ApplicationDelegate.h"

namespace selvaro {

class Window;

class AppDelegate : public ApplicationDelegate,
                    public AlertViewDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
 public:
  // Main thread, as the platform calls them.
  bool didFinishLaunchingWithOptions(const Value& launchOptions) override;
  void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& tokenBytes) override;
  void didReceiveRemoteNotification(const Value& userInfo) override;
  void didReceiveRemoteNotification(const Value& userInfo, std::function<void(FetchResult)> completion) override;
  void didReceiveLocalNotification(const Value& notification) override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  // Starts the operations-API version check from the global queue; the reply may show the update alert.
  void requestHttpDataWithBaseInfo();
  // Forced when "enforce" reads as a non-zero integer: one button that cannot dismiss it.
  void updateAlert();
  void thirdSDKRegister();
  void alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) override;

  std::shared_ptr<Window> window() const { return window_; }
  const std::string& updateInfo() const { return updateInfo_; }
  const std::string& url() const { return url_; }

  static constexpr int kUpdateAlertTag = 888;
  static constexpr const char* kEnforceKey = "enforce";
  static constexpr const char* kWarmingKey = "WarmingUpdata";
  static constexpr const char* kDeviceTokenKey = "ImDeviceToken";

 private:
  void handleVersionReply(const Value& reply);

  std::shared_ptr<Window> window_;
  std::string updateInfo_;
  std::string url_;
  bool urlEscaped_ = false;  // the store address is escaped once however often it is opened
};

}  // namespace selvaro
