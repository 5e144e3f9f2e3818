#include "sdk/alipay/SimulatedAlipayClient.h"

#include <ctime>
#include <map>
#include <utility>

#include "crypto/Base64.h"
#include "crypto/Random.h"
#include "crypto/RsaSigner.h"
#include "net/HttpBodies.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/Settings.h"
#include "platform/loop/RunLoop.h"
#include "sdk/OutsideServices.h"
#include "sdk/ReturnUrl.h"
#include "sdk/alipay/NotifySignedText.h"
#include "sdk/alipay/SignedOrder.h"

namespace selvaro {
namespace {

constexpr const char* kPaidStatus = "9000";

// The PEM text of a key given as one line of Base64 (PKCS #8), or the text itself when it already is PEM.
std::string pemOf(std::string key) {
  if (key.find("-----BEGIN") != std::string::npos) return key;
  std::erase_if(key, [](char c) { return c == '\r' || c == '\n' || c == ' '; });
  return RsaSigner::pkcs8Pem(key);
}

std::string localTime(const char* format) { return Dates::systemLocalText(std::time(nullptr), format); }

}  // namespace

void SimulatedAlipayClient::payOrder(const std::string& orderString, const std::string& fromScheme,
                                     ResultCallback callback) {
  auto order = SignedOrder::parse(orderString);
  const bool verified = order && order->verifies(Settings::shared().get("alipay_public_key"));
  // The order string carries its signature, not the merchant key, so it may be recorded.
  log_.append("payOrder", {{"orderString", orderString}, {"fromScheme", fromScheme}, {"verified", verified}});
  if (!fromScheme.empty()) fromScheme_ = fromScheme;
  pending_ = std::move(callback);
  pendingOrder_ = nullptr;
  if (!verified) {
    answerPayment(kRejectedStatus, "订单签名验证失败");
    return;
  }
  lastOrder_ = order->fields;
  pendingOrder_ = order->fields;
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
  if (resultStatus == kPaidStatus && pending_ && order.is_object()) notifyMerchant(order);
  Value result = {{"resultStatus", resultStatus}, {"memo", memo}, {"result", ""}};
  std::string text = ReturnUrl{fromScheme_, "safepay", "", {{"result", toJsonText(result)}}}.text();
  OutsideServices::shared().returnToApp(text);
  return text;
}

void SimulatedAlipayClient::notifyMerchant(const Value& order) {
  const std::string url = getString(order, "notify_url");
  if (url.empty()) return;
  std::map<std::string, std::string> fields = {
      {"notify_time", localTime("%Y-%m-%d %H:%M:%S")},
      {"notify_type", "trade_status_sync"},
      {"notify_id", randomHex(16)},
      {"trade_no", localTime("%Y%m%d") + randomHex(8)},
      {"trade_status", "TRADE_SUCCESS"},
      {"payment_type", getString(order, "payment_type", "1")},
      {"out_trade_no", getString(order, "out_trade_no")},
      {"subject", getString(order, "subject")},
      {"body", getString(order, "body")},
      {"total_fee", getString(order, "total_fee")},
      {"seller_id", getString(order, "seller_id")},
  };
  const std::string tradeNo = fields["out_trade_no"];
  auto signature =
      RsaSigner::signSha1(pemOf(Settings::shared().get("alipay_notify_private_key")), alipayNotifySignedText(fields));
  if (!signature) {
    log_.append("notifyMerchant", {{"url", url}, {"outTradeNo", tradeNo}, {"answer", ""}, {"error", "no signing key"}});
    return;
  }
  fields["sign"] = base64Encode(*signature);
  fields["sign_type"] = "RSA";
  posts_.send(makeFormPost(url, FormFields(fields.begin(), fields.end())),
              [this, url, tradeNo](const HttpResponse& response) {
                // The merchant's server acknowledges with the plain text "success".
                log_.append("notifyMerchant", {{"url", url},
                                               {"outTradeNo", tradeNo},
                                               {"answer", response.transportOk() ? response.body : ""},
                                               {"error", response.error}});
              });
}

}  // namespace selvaro
