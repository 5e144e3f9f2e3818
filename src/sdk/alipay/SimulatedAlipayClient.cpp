#include "sdk/alipay/SimulatedAlipayClient.h"

#include <utility>

#include "platform/loop/RunLoop.h"
#include "sdk/OutsideServices.h"
#include "sdk/ReturnUrl.h"

namespace selvaro {

void SimulatedAlipayClient::payOrder(const std::string& orderString, const std::string& fromScheme,
                                     ResultCallback callback) {
  // The order string carries its signature, not the merchant key, so it may be recorded.
  log_.append("payOrder", {{"orderString", orderString}, {"fromScheme", fromScheme}});
  if (!fromScheme.empty()) fromScheme_ = fromScheme;
  pending_ = std::move(callback);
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
  Value result = {{"resultStatus", resultStatus}, {"memo", memo}, {"result", ""}};
  std::string text = ReturnUrl{fromScheme_, "safepay", "", {{"result", toJsonText(result)}}}.text();
  OutsideServices::shared().returnToApp(text);
  return text;
}

}  // namespace selvaro
