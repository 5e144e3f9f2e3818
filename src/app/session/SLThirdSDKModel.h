#pragma once
// The running login or payment flow, shared by the login and pay screens, the application delegate and the
// trip list. Touched only on the main thread after its once-only creation.

#include <memory>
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
  // The pay screen that handed an order to Alipay (sdkType 7) or WeChat Pay (8) and waits for its result (the
  // wait ends when it is gone); a payment result that comes while nothing waits is not acted on.
  std::weak_ptr<const void> paymentAwaitedBy;
  bool paymentAwaited() const { return !paymentAwaitedBy.expired(); }

  // The outside sign-in whose answer is awaited (OutsideSignIn::await): its flow code (kNone when none), the state
  // its WeChat request carried, and the screen that waits (the wait ends when it is gone).
  int awaitedSignIn = kNone;
  std::string awaitedState;
  std::weak_ptr<const void> awaitedBy;
};

}  // namespace selvaro
