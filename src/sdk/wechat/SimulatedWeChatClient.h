#pragma once
// WeChat without the WeChat app: records the requests, and plays the WeChat app's answer as the URL with which it
// returns to the client (handed to OutsideServices::returnToApp and returned). A payment request whose sign does not
// verify with the setting "wechat_pay_api_key" is answered at once with WeChatResponse::kCommon.

#include <optional>

#include "sdk/CallLog.h"
#include "sdk/wechat/WeChatClient.h"

namespace selvaro {

class SimulatedWeChatClient : public WeChatClient {
 public:
  static constexpr const char* kReturnScheme = "selvaro-wechat";

  bool registerApp(const std::string& appId) override;
  bool sendAuthRequest(const WeChatAuthRequest& request) override;
  bool sendPayRequest(const WeChatPayRequest& request) override;
  bool handleOpenURL(const std::string& url, std::weak_ptr<WeChatDelegate> delegate) override;

  // The user agreed: an auth response with code and state (by default the state of the last request).
  std::string answerAuth(const std::string& code, std::optional<std::string> state = std::nullopt);
  // The user cancelled (WeChatResponse::kUserCancel) or WeChat refused; the state of the last request is echoed.
  std::string answerAuthError(int errCode);
  // The payment ended with errCode (0 paid, -2 cancelled by the user, anything else a failure).
  std::string answerPay(int errCode);
  // A sign-in request was sent and the user has not answered it yet.
  bool awaitingAuth() const { return awaitingAuth_; }
  // The prepay id of the payment request waiting for an answer; empty when none is.
  const std::string& pendingPrepayId() const { return pendingPrepayId_; }

  CallLog& log() { return log_; }
  bool appIdIs(const std::string& candidate) const { return !appId_.empty() && appId_ == candidate; }

 private:
  CallLog log_;
  std::string appId_;
  std::string lastState_;
  std::string pendingPrepayId_;
  bool awaitingAuth_ = false;
};

}  // namespace selvaro
