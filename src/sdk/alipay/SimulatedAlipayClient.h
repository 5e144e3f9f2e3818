#pragma once
// Alipay without the Alipay app: checks each order's signature with the merchant's public key (setting
// "alipay_public_key"), records the orders and plays the Alipay app's answer as the "safepay" URL with which it
// returns (handed to OutsideServices::returnToApp and returned). An order whose signature does not verify is
// answered at once with kRejectedStatus, as Alipay refuses it before the user sees it. An order answered as paid is
// first told to Alipay's server (the stand-in at "alipay_api_base", kPaidPath), which then notifies the merchant's
// server as Alipay does; logged as "reportPayment" once answered. Only when that server took the payment does the
// Alipay app return "9000"; when it refused it, or did not answer, the app returns kRejectedStatus, as for an order
// it cannot pay.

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

  // resultStatus: "9000" paid, "6001" cancelled, "4000" failed, ... The URL returned with; empty while the paid
  // order waits for Alipay's server, whose answer decides what the app returns with. Main thread.
  std::string answerPayment(const std::string& resultStatus, const std::string& memo = "");
  bool paymentInProgress() const { return static_cast<bool>(pending_); }
  // A paid order was told to Alipay's server, which has not answered yet.
  bool reportingPayment() const { return reporting_; }
  // Why Alipay's server did not take the last payment told to it; empty when it took it.
  const std::string& refusal() const { return refusal_; }
  // An order was shown to the user, who has not answered it yet.
  bool awaitingAnswer() const { return pendingOrder_.is_object(); }
  // The key="value" pairs of the last order whose signature verified (an empty object before one).
  const Value& lastOrder() const { return lastOrder_; }

  static constexpr const char* kRejectedStatus = "4000";
  static constexpr const char* kFailedMemo = "订单支付失败";

  CallLog& log() { return log_; }

 private:
  std::string returnWith(const std::string& resultStatus, const std::string& memo);
  void reportPayment(const std::string& orderString, const std::string& outTradeNo, const std::string& memo);

  CallLog log_;
  std::string fromScheme_ = "selvaro-alipay";
  ResultCallback pending_;
  Value pendingOrder_;              // the verified order of the payment in progress; null while there is none
  std::string pendingOrderString_;  // as it was handed over, signed
  Value lastOrder_ = Value::object();
  unsigned payments_ = 0;  // orders handed over so far
  bool reporting_ = false;
  std::string refusal_;
  ProviderPosts posts_;
};

}  // namespace selvaro
