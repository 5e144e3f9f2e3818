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
};

}  // namespace selvaro
