#pragma once
// Alipay without the Alipay app: checks each order's signature with the merchant's public key (setting
// "alipay_public_key"), records the orders and plays the Alipay app's answer as the "safepay" URL with which it
// returns (handed to OutsideServices::returnToApp and returned). An order whose signature does not verify is
// answered at once with kRejectedStatus, as Alipay refuses it before the user sees it. A paid order is also told to
// Alipay's server (the stand-in at "alipay_api_base", kPaidPath), which then notifies the merchant's server as
// Alipay does; logged as "reportPayment" once answered.

#include "sdk/CallLog.h"
#include "sdk/ProviderPosts.h"
#include "sdk/alipay/AlipayClient.h"

namespace selvaro {

class SimulatedAlipayClient : public AlipayClient {
 public:
  // Where the simulated Alipay app tells the simulated Alipay server that an order was paid (form field order: the
  // signed order string).
  static constexpr const char* kPaidPath = "/_standin/alipay/paid";

  void payOrder(const std::string& orderString, const std::string& fromScheme, ResultCallback callback) override;
  void processOrderWithPaymentResult(const std::string& url, ResultCallback fallback) override;

  // resultStatus: "9000" paid, "6001" cancelled, "4000" failed, ... Main thread.
  std::string answerPayment(const std::string& resultStatus, const std::string& memo = "");
  bool paymentInProgress() const { return static_cast<bool>(pending_); }
  // An order was shown to the user, who has not answered it yet.
  bool awaitingAnswer() const { return pendingOrder_.is_object(); }
  // The key="value" pairs of the last order whose signature verified (an empty object before one).
  const Value& lastOrder() const { return lastOrder_; }

  static constexpr const char* kRejectedStatus = "4000";

  CallLog& log() { return log_; }

 private:
  void reportPayment(const std::string& orderString, const std::string& outTradeNo);

  CallLog log_;
  std::string fromScheme_ = "selvaro-alipay";
  ResultCallback pending_;
  Value pendingOrder_;              // the verified order of the payment in progress; null while there is none
  std::string pendingOrderString_;  // as it was handed over, signed
  Value lastOrder_ = Value::object();
  ProviderPosts posts_;
};

}  // namespace selvaro
