#pragma once
// The running login or payment flow, shared by the login and pay screens, the application delegate and the
// trip list. Touched only on the main thread after its once-only creation.

#include <string>

namespace selvaro {

class SLThirdSDKModel {
 public:
  enum SdkType : int {
    kNone = 0,
    kWeChatLogin = 1,
    kQQLogin = 2,
    kWeiboLogin = 3,
    kMobileLogin = 4,
    kAccountLogin = 5,
    kAlipay = 7,
    kWeChatPay = 8,
  };

  static SLThirdSDKModel& sharedInstance();
  // Harness hook: back to the initial values.
  static void resetForTesting();

  int sdkType = kNone;
  std::string authkey;  // WeChat union id, QQ open id or Weibo uid of the running outside-account login
  bool isRefresh = false;
  bool isLoginToTravel = false;
  // A pay screen handed an order to Alipay (sdkType 7) or WeChat Pay (8) and waits for its result; a payment
  // result that comes while nothing waits is not acted on.
  bool paymentAwaited = false;
};

}  // namespace selvaro
