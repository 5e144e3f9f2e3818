#pragma once
// WeChat without the WeChat app: records the requests, and plays the WeChat app's answer as the URL with which it
// returns to the client (handed to OutsideServices::returnToApp and returned). A payment request whose sign does not
// verify with the setting "wechat_pay_api_key" is answered at once with WeChatResponse::kCommon. A payment answered
// as paid is first told to WeChat Pay (the stand-in at "wechat_pay_api_base", kPaidPath), which then notifies the
// merchant's server as WeChat Pay does; logged as "reportPayment" once answered. Only when WeChat Pay took the
// payment does the WeChat app return kSuccess; when it refused it, or did not answer, the app returns kCommon.

#include <optional>

#include "sdk/CallLog.h"
#include "sdk/ProviderPosts.h"
#include "sdk/wechat/WeChatClient.h"

namespace selvaro {

class SimulatedWeChatClient : public WeChatClient {
 public:
  static constexpr const char* kReturnScheme = "selvaro-wechat";
  // Where the simulated WeChat app tells the simulated WeChat Pay that a prepay id was paid (form field prepay_id).
  static constexpr const char* kPaidPath = "/_standin/wxpay/paid";

  bool registerApp(const std::string& appId) override;
  bool sendAuthRequest(const WeChatAuthRequest& request) override;
  bool sendPayRequest(const WeChatPayRequest& request) override;
  bool handleOpenURL(const std::string& url, std::weak_ptr<WeChatDelegate> delegate) override;

  // The user agreed: an auth response with code and state (by default the state of the last request).
  std::string answerAuth(const std::string& code, std::optional<std::string> state = std::nullopt);
  // The user cancelled (WeChatResponse::kUserCancel) or WeChat refused; the state of the last request is echoed.
  std::string answerAuthError(int errCode);
  // The payment ended with errCode (0 paid, -2 cancelled by the user, anything else a failure). The URL returned
  // with; empty while the paid request waits for WeChat Pay, whose answer decides what the app returns with. Main
  // thread.
  std::string answerPay(int errCode);
  // A paid request was told to WeChat Pay, which has not answered yet.
  bool reportingPayment() const { return reporting_; }
  // Why WeChat Pay did not take the last payment told to it; empty when it took it.
  const std::string& refusal() const { return refusal_; }
  // A sign-in request was sent and the user has not answered it yet.
  bool awaitingAuth() const { return awaitingAuth_; }
  // The prepay id of the payment request waiting for an answer; empty when none is.
  const std::string& pendingPrepayId() const { return pendingPrepayId_; }

  CallLog& log() { return log_; }
  bool appIdIs(const std::string& candidate) const { return !appId_.empty() && appId_ == candidate; }

 private:
  void reportPayment(const std::string& prepayId);

  CallLog log_;
  std::string appId_;
  std::string lastState_;
  std::string pendingPrepayId_;
  bool awaitingAuth_ = false;
  unsigned payments_ = 0;  // payment requests handed over so far
  bool reporting_ = false;
  std::string refusal_;
  ProviderPosts posts_;
};

}  // namespace selvaro
