#pragma once
// What the app waits for from an outside app now, as its flow state says: the answer to one sign-in or one payment
// at most. An outside app may still hold a request the app has given up on (a sign-in another one replaced, a pay
// screen that was left); the shell's waiting lines and answers follow the app, not the outside app. Main loop thread.

namespace selvaro {

class AppWait {
 public:
  enum class Kind { None, WeChatSignIn, QqSignIn, WeiboSignIn, Alipay, WeChatPay };

  static Kind now();
  // "WeChat sign-in", "Alipay", ...; "" for None.
  static const char* name(Kind kind);
};

}  // namespace selvaro
