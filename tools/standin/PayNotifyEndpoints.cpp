#include "standin/PayNotifyEndpoints.h"

#include <optional>
#include <string>

#include "standin/AlipayNotice.h"
#include "standin/OrderStore.h"
#include "standin/StandinAmount.h"
#include "standin/StandinServer.h"
#include "standin/WeChatPayXml.h"

namespace selvaro {
namespace {

constexpr const char* kUnpaid = "0";
constexpr const char* kPaid = "1";

// What a notification says was paid, and how the merchant's server answers it.
struct Notice {
  std::string provider;       // as StandinPayment names it
  std::string transactionId;  // Alipay's trade_no, WeChat Pay's transaction_id
  std::string notifyId;       // Alipay's only
  std::string outTradeNo;
  std::optional<long long> cents;
};

enum class Outcome { kActed, kRepeated, kRefused };

// Checks the notice against the payments the stand-in saw made and, the first time, marks the order paid when it
// still waits for the amount paid. `why` says what happened, for the log.
Outcome actOn(StandinServer& server, const Notice& notice, std::string& why) {
  const auto payment = server.payments().find(notice.provider, notice.transactionId);
  if (!payment || payment->notifyId != notice.notifyId || payment->outTradeNo != notice.outTradeNo || !notice.cents ||
      payment->cents != *notice.cents) {
    why = "no payment of " + notice.outTradeNo + " for that amount was made";
    return Outcome::kRefused;
  }
  if (payment->settled) {
    why = "payment " + notice.transactionId + " was acted on already";
    return Outcome::kRepeated;
  }
  const auto order = server.orders().findByNumber(notice.outTradeNo);
  if (!order) {
    why = "no order " + notice.outTradeNo;
    return Outcome::kRefused;
  }
  if (payment->cents != chargedCents(*order)) {
    why = "the amount is not what order " + notice.outTradeNo + " costs";
    return Outcome::kRefused;
  }
  // Two copies of one notification may arrive together: only the one that settles the payment acts.
  if (!server.payments().settle(notice.provider, notice.transactionId)) {
    why = "payment " + notice.transactionId + " was acted on already";
    return Outcome::kRepeated;
  }
  std::string before;
  server.orders().update(order->id, "", [&](StandinOrder& o) {
    before = getString(o.detail, "status");
    if (before == kUnpaid) o.detail["status"] = kPaid;
  });
  // A payment for an order no longer waiting (cancelled, paid otherwise) is taken, so that the provider stops
  // repeating it, and changes nothing: the company refunds it by hand.
  why = before == kUnpaid ? "order " + order->id + " paid by " + notice.provider
                          : "order " + order->id + " (status " + before + ") no longer waits: " + notice.provider +
                                " payment taken, nothing changed";
  return Outcome::kActed;
}

void addAlipayNotify(StandinServer& server) {
  server.addRoute("POST", "/alipay/notifyurlapp.html", [&server](const httplib::Request& req, httplib::Response& res) {
    AlipayNoticeFields fields;
    for (const auto& [name, value] : req.params) fields.emplace(name, value);
    const auto field = [&fields](const char* name) {
      auto it = fields.find(name);
      return it == fields.end() ? std::string() : it->second;
    };
    const std::string seller = server.settings().get("alipay_seller");
    std::string why;
    Outcome outcome = Outcome::kRefused;
    if (!alipayNoticeVerifies(fields, server.settings().get("alipay_notify_public_key"))) {
      why = "the signature does not verify";
    } else if (seller.empty() || field("seller_id") != seller) {
      why = "another seller's notification";
    } else if (field("trade_status") != "TRADE_SUCCESS" && field("trade_status") != "TRADE_FINISHED") {
      why = "trade status " + field("trade_status");
    } else {
      outcome = actOn(
          server, {"Alipay", field("trade_no"), field("notify_id"), field("out_trade_no"), centsOf(field("total_fee"))},
          why);
    }
    server.trace(outcome == Outcome::kRefused ? "Alipay notification refused: " + why : why);
    // What Alipay reads: "success" ends its notifications, anything else makes it try again later.
    res.set_content(outcome == Outcome::kRefused ? "fail" : "success", "text/plain");
  });
}

void addWeChatPayNotify(StandinServer& server) {
  server.addRoute("POST", "/wechat/notifyurl.html", [&server](const httplib::Request& req, httplib::Response& res) {
    const WeChatPayFields fields = weChatPayFieldsOf(req.body);
    const auto field = [&fields](const char* name) {
      auto it = fields.find(name);
      return it == fields.end() ? std::string() : it->second;
    };
    const auto& settings = server.settings();
    const std::string key = settings.get("wechat_pay_api_key");
    std::string why;
    Outcome outcome = Outcome::kRefused;
    if (field("sign").empty() || key.empty() || field("sign") != weChatPaySign(fields, key)) {
      why = "the sign does not verify";
    } else if (field("appid").empty() || field("appid") != settings.get("wechat_app_id") || field("mch_id").empty() ||
               field("mch_id") != settings.get("wechat_pay_mch_id")) {
      why = "another merchant's notification";
    } else if (field("return_code") != "SUCCESS" || field("result_code") != "SUCCESS") {
      why = "no successful payment";
    } else {
      const std::string fen = field("total_fee");
      const bool whole = !fen.empty() && fen.size() <= 12 && allDigits(fen);
      outcome = actOn(server,
                      {"WeChat Pay", field("transaction_id"), "", field("out_trade_no"),
                       whole ? std::optional<long long>(std::stoll(fen)) : std::nullopt},
                      why);
    }
    server.trace(outcome == Outcome::kRefused ? "WeChat Pay notification refused: " + why : why);
    WeChatPayFields answer = {{"return_code", outcome == Outcome::kRefused ? "FAIL" : "SUCCESS"},
                              {"return_msg", outcome == Outcome::kRefused ? why : "OK"}};
    res.set_content(weChatPayXml(answer), "text/xml; charset=UTF-8");
  });
}

}  // namespace

void addPayNotifyEndpoints(StandinServer& server) {
  addAlipayNotify(server);
  addWeChatPayNotify(server);
}

}  // namespace selvaro
