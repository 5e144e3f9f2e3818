#include "standin/AlipayEndpoints.h"

#include <ctime>

#include "crypto/Random.h"
#include "net/HttpBodies.h"
#include "platform/foundation/Dates.h"
#include "sdk/alipay/SignedOrder.h"
#include "standin/AlipayNotice.h"
#include "standin/MerchantNotify.h"
#include "standin/StandinAmount.h"
#include "standin/StandinServer.h"

namespace selvaro {
namespace {

void writeJson(httplib::Response& res, const Value& body, int status = 200) {
  res.status = status;
  res.set_content(toJsonText(body), "application/json; charset=utf-8");
}

std::string localTime(const char* format) { return Dates::systemLocalText(std::time(nullptr), format); }

// Alipay's total_fee: yuan with at most two decimals, from 0.01 to 100000000.00. Empty when the text is one, else
// what is wrong with it.
std::string totalFeeFault(const std::string& fee) {
  constexpr long long kMaxCents = 10'000'000'000;
  if (fee.empty()) return "the order names no amount (total_fee)";
  const auto cents = centsOf(fee);
  if (!cents) return "total_fee \"" + fee + "\" is not an amount in yuan with at most two decimals";
  if (*cents <= 0 || *cents > kMaxCents) return "total_fee " + fee + " is not between 0.01 and 100000000.00 yuan";
  return "";
}

}  // namespace

void addAlipayEndpoints(StandinServer& server) {
  // Under StandinServer::kControlPrefix: the server lets only a program on this machine through.
  server.addRoute("POST", "/_standin/alipay/paid", [&server](const httplib::Request& req, httplib::Response& res) {
    // Alipay takes only an order its merchant signed, as the Alipay app checks it before the traveller pays.
    auto order = SignedOrder::parse(req.get_param_value("order"));
    if (!order || !order->verifies(server.settings().get("alipay_public_key")))
      return writeJson(res, {{"error", "no order signed with the merchant's key"}}, 400);
    const auto field = [&order](const char* name) { return getString(order->fields, name); };
    if (field("out_trade_no").empty()) return writeJson(res, {{"error", "the order names no trade number"}}, 400);
    const std::string fee = field("total_fee");
    if (const std::string wrong = totalFeeFault(fee); !wrong.empty()) return writeJson(res, {{"error", wrong}}, 400);

    const StandinPayment payment{"Alipay", localTime("%Y%m%d") + randomHex(8), randomHex(16), field("out_trade_no"),
                                 *centsOf(fee)};
    // As Alipay pays a trade once, any order for a trade paid already is refused, however it is worded or signed.
    if (!server.payments().recordOncePerTrade(payment)) {
      server.trace("Alipay: trade " + payment.outTradeNo + " was paid already; the repeat is refused");
      return writeJson(res, {{"error", "trade " + payment.outTradeNo + " was paid already"}}, 409);
    }
    AlipayNoticeFields notice = {
        {"notify_time", localTime("%Y-%m-%d %H:%M:%S")},
        {"notify_type", "trade_status_sync"},
        {"notify_id", payment.notifyId},
        {"trade_no", payment.transactionId},
        {"trade_status", "TRADE_SUCCESS"},
        {"payment_type", field("payment_type").empty() ? "1" : field("payment_type")},
        {"out_trade_no", payment.outTradeNo},
        {"subject", field("subject")},
        {"body", field("body")},
        {"total_fee", field("total_fee")},
        {"seller_id", field("seller_id")},
    };
    Value reply = {{"out_trade_no", payment.outTradeNo}, {"trade_no", payment.transactionId}};
    if (!signAlipayNotice(notice, server.settings().get("alipay_notify_private_key"))) {
      server.log("Alipay: " + payment.transactionId + " paid for " + payment.outTradeNo +
                 ", but the stand-in's settings hold no alipay_notify_private_key to sign its notification with");
      reply["error"] = "no key to sign the notification with";
      return writeJson(res, reply, 500);
    }
    const MerchantAnswer answer = postToNotifyUrl(
        field("notify_url"), formEncode(FormFields(notice.begin(), notice.end())), "application/x-www-form-urlencoded");
    // What a merchant's server answers is one word ("success"); more is cut short for the log.
    const std::string said = answer.error.empty() ? answer.body.substr(0, 64) : answer.error;
    server.trace("Alipay: " + payment.transactionId + " paid for " + payment.outTradeNo +
                 "; the merchant's server answered " + said);
    reply["merchant_answer"] = said;
    writeJson(res, reply);
  });
}

}  // namespace selvaro
