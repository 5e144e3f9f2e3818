#pragma once
// The application's delegate: the launch sequence, the update alert the operations API asks for, push
// registration, and the chat connection and icon badge kept in step with foreground and background. It also takes
// the URLs with which the Alipay, WeChat, QQ and Weibo apps return, and finishes the WeChat and Weibo sign-ins.

#include <memory>
#include <string>

#include "app/api/BaseServiceDelegate.h"
#include "app/session/OutsideSignIn.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ApplicationDelegate.h"
#include "sdk/wechat/WeChatClient.h"
#include "sdk/weibo/WeiboClient.h"

namespace selvaro {

class Window;

class AppDelegate : public ApplicationDelegate,
                    public AlertViewDelegate,
                    public BaseServiceDelegate,
                    public OnResponseSuccess,
                    public OnResponseSuccessLoginSDK,
                    public WeChatDelegate,
                    public WeiboDelegate,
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
  // A returning app: "safepay" goes to Alipay first, then the URL goes to the library of the running flow.
  bool openURL(const std::string& url, const std::string& sourceApplication) override;
  // The older URL callback: the flow's library only.
  bool handleOpenURL(const std::string& url);

  // The WeChat and Weibo libraries' responses to the URLs routed above.
  void onResp(const WeChatResponse& response) override;
  void didReceiveWeiboResponse(const WeiboAuthResponse& response) override;
  // WeChat's token reply, then the reply of "/user/auth".
  void onResponseSuccess(const ServiceResult& result) override;
  void onResponseSuccessLoginSDK(const ServiceResult& result) override;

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
  static constexpr const char* kLoginInAppDelegate = OutsideSignIn::kLoginInAppDelegate;
  static constexpr const char* kLoginPhoneOccur = OutsideSignIn::kLoginPhoneOccur;
  static constexpr const char* kWeiXinPaySucceed = "Notification_WeiXinPay_Succeed";
  static constexpr const char* kWeiXinPayFailed = "Notification_WeiXinPay_Failed";

 private:
  void handleVersionReply(const Value& reply);
  void signInWithOutsideAccount(const std::string& authType, const std::string& authKey);

  std::shared_ptr<Window> window_;
  std::string updateInfo_;
  std::string url_;
  bool urlEscaped_ = false;  // the store address is escaped once however often it is opened
};

}  // namespace selvaro
