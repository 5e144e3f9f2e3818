#include "sdk/alipay/SimulatedAlipayClient.h"

#include <utility>

#include "net/HttpBodies.h"
#include "platform/foundation/Settings.h"
#include "platform/loop/RunLoop.h"
#include "sdk/OutsideServices.h"
#include "sdk/ReturnUrl.h"
#include "sdk/alipay/SignedOrder.h"

namespace selvaro {
namespace {

constexpr const char* kPaidStatus = "9000";

}  // namespace

void SimulatedAlipayClient::payOrder(const std::string& orderString, const std::string& fromScheme,
                                     ResultCallback callback) {
  auto order = SignedOrder::parse(orderString);
  const bool verified = order && order->verifies(Settings::shared().get("alipay_public_key"));
  // The order string carries its signature, not the merchant key, so it may be recorded.
  log_.append("payOrder", {{"orderString", orderString}, {"fromScheme", fromScheme}, {"verified", verified}});
  if (!fromScheme.empty()) fromScheme_ = fromScheme;
  pending_ = std::move(callback);
  ++payments_;
  reporting_ = false;
  pendingOrder_ = nullptr;
  pendingOrderString_.clear();
  if (!verified) {
    answerPayment(kRejectedStatus, "订单签名验证失败");
    return;
  }
  lastOrder_ = order->fields;
  pendingOrder_ = order->fields;
  pendingOrderString_ = orderString;
}

void SimulatedAlipayClient::processOrderWithPaymentResult(const std::string& url, ResultCallback fallback) {
  auto parsed = ReturnUrl::parse(url);
  std::optional<Value> result;
  if (parsed && parsed->host == "safepay") result = parseJson(parsed->param("result"));
  bool handled = result && result->is_object();
  log_.append("processOrderWithPaymentResult", {{"url", url}, {"handled", handled}});
  if (!handled) return;
  ResultCallback callback = pending_ ? std::exchange(pending_, nullptr) : std::move(fallback);
  RunLoop::main().post([callback = std::move(callback), result = std::move(*result)] {
    if (callback) callback(result);
  });
}

std::string SimulatedAlipayClient::answerPayment(const std::string& resultStatus, const std::string& memo) {
  const Value order = std::exchange(pendingOrder_, nullptr);
  const std::string orderString = std::exchange(pendingOrderString_, "");
  // The Alipay app says "paid" only once Alipay's server took the payment; until it answers, nothing returns.
  if (resultStatus == kPaidStatus && pending_ && order.is_object()) {
    reportPayment(orderString, getString(order, "out_trade_no"), memo);
    return "";
  }
  return returnWith(resultStatus, memo);
}

std::string SimulatedAlipayClient::returnWith(const std::string& resultStatus, const std::string& memo) {
  Value result = {{"resultStatus", resultStatus}, {"memo", memo}, {"result", ""}};
  std::string text = ReturnUrl{fromScheme_, "safepay", "", {{"result", toJsonText(result)}}}.text();
  OutsideServices::shared().returnToApp(text);
  return text;
}

void SimulatedAlipayClient::reportPayment(const std::string& orderString, const std::string& outTradeNo,
                                          const std::string& memo) {
  reporting_ = true;
  refusal_.clear();
  const std::string url = Settings::shared().get("alipay_api_base") + kPaidPath;
  const unsigned payment = payments_;
  auto answered = [this, payment, outTradeNo, memo](const HttpResponse& response) {
    log_.append("reportPayment", {{"outTradeNo", outTradeNo}, {"status", response.status}, {"error", response.error}});
    // Another order handed over since: the app waits for that one's answer, not this.
    if (payment != payments_) return;
    reporting_ = false;
    refusal_ = ProviderPosts::refusalOf(response);
    if (refusal_.empty())
      returnWith(kPaidStatus, memo);
    else
      returnWith(kRejectedStatus, kFailedMemo);
  };
  posts_.send(makeFormPost(url, {{"order", orderString}}), std::move(answered));
}

}  // namespace selvaro
