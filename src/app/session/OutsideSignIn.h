#pragma once
// Signing in with an outside account (WeChat, QQ, Weibo) through "/user/auth", and what its reply does. The
// application delegate runs it for WeChat and Weibo, the full login chooser for QQ.

#include <memory>
#include <string>

#include "app/api/BaseServiceDelegate.h"
#include "app/api/services/AccountServices.h"
#include "platform/foundation/Value.h"

namespace selvaro {

class OutsideSignIn {
 public:
  static constexpr const char* kLoginInAppDelegate = "login_in_appdelgate";
  static constexpr const char* kLoginPhoneOccur = "login_phone_occur";

  // Posts the sign-in for the account key, the reply going to the delegate's onResponseSuccessLoginSDK. The device
  // token is the push registration id, or the key followed by "default" while there is none.
  static std::shared_ptr<SLLoginService> post(const std::string& authType, const std::string& authKey,
                                              std::weak_ptr<BaseServiceDelegate> delegate);
  // A login record: the session is stored and "login_in_appdelgate" posted with it, unless its token is empty or
  // was JSON null (then nothing happens). Anything else: the account is bound to none yet, "login_phone_occur".
  static void handleReply(const ServiceResult& result);

  // An outside app's answer is taken only while a sign-in of its kind waits for it: from the chooser's request
  // (flow, the screen that waits, the WeChat state sent) until the answer is taken, the running flow changes, the
  // chooser closes (stopWaiting) or goes away.
  static void await(int flow, std::weak_ptr<const void> waiter, std::string state = "");
  // True, and the wait over, when a sign-in of this flow waits for the answer and the state is the one sent.
  static bool takeAnswer(int flow, const std::string& state = "");
  static void stopWaiting();
  // A fresh state for a WeChat request: an answer that does not echo it was not asked for.
  static std::string newState();
};

}  // namespace selvaro
