#include "standin/PayNotifyEndpoints.h"

#include <map>
#include <optional>
#include <string>

#include "crypto/Base64.h"
#include "crypto/RsaVerifier.h"
#include "platform/foundation/Settings.h"
#include "sdk/alipay/NotifySignedText.h"
#include "standin/OrderStore.h"
#include "standin/StandinAmount.h"
#include "standin/StandinServer.h"
#include "standin/WeChatPayXml.h"

namespace selvaro {
namespace {

constexpr const char* kUnpaid = "0";
constexpr const char* kPaid = "1";

// Marks the order with this number paid when `amountCents` is what it was charged. Empty when it was, else why not.
std::string markPaid(StandinServer& server, const std::string& ordid, std::optional<long long> amountCents,
                     const std::string& provider) {
  const auto order = server.orders().findByNumber(ordid);
  if (!order) return "no order " + ordid;
  if (!amountCents || *amountCents != chargedCents(*order)) return "the amount is not what order " + ordid + " costs";
  std::string before;
  server.orders().update(order->id, "", [&](StandinOrder& o) {
    before = getString(o.detail, "status");
    if (before == kUnpaid) o.detail["status"] = kPaid;
  });
  // A provider repeats a notification until it is acknowledged; one for an order no longer waiting is taken and
  // changes nothing.
  server.trace("order " + order->id + (before == kUnpaid ? " paid" : " (status " + before + ") notified again") +
               " by " + provider);
  return "";
}

bool alipaySignatureVerifies(const std::map<std::string, std::string>& fields) {
  auto sign = fields.find("sign"), type = fields.find("sign_type");
  if (sign == fields.end() || type == fields.end() || type->second != "RSA") return false;
  auto signature = base64Decode(sign->second);
  auto verifier = RsaVerifier::fromBase64Der(Settings::shared().get("alipay_notify_public_key"));
  if (!signature) return false;
  return verifier && verifier->verifySha1(alipayNotifySignedText(fields), *signature);
}

void addAlipayNotify(StandinServer& server) {
  server.addRoute("POST", "/alipay/notifyurlapp.html", [&server](const httplib::Request& req, httplib::Response& res) {
    std::map<std::string, std::string> fields;
    for (const auto& [name, value] : req.params) fields.emplace(name, value);
    const auto field = [&fields](const char* name) {
      auto it = fields.find(name);
      return it == fields.end() ? std::string() : it->second;
    };
    std::string refusal;
    if (!alipaySignatureVerifies(fields)) {
      refusal = "the signature does not verify";
    } else if (field("trade_status") != "TRADE_SUCCESS" && field("trade_status") != "TRADE_FINISHED") {
      refusal = "trade status " + field("trade_status");
    } else {
      refusal = markPaid(server, field("out_trade_no"), centsOf(field("total_fee")), "Alipay");
    }
    if (!refusal.empty()) server.trace("Alipay notification refused: " + refusal);
    // What Alipay reads: "success" ends its notifications, anything else makes it try again later.
    res.set_content(refusal.empty() ? "success" : "fail", "text/plain");
  });
}

void addWeChatPayNotify(StandinServer& server) {
  server.addRoute("POST", "/wechat/notifyurl.html", [&server](const httplib::Request& req, httplib::Response& res) {
    const WeChatPayFields fields = weChatPayFieldsOf(req.body);
    const auto field = [&fields](const char* name) {
      auto it = fields.find(name);
      return it == fields.end() ? std::string() : it->second;
    };
    auto& settings = Settings::shared();
    const std::string key = settings.get("wechat_pay_api_key");
    std::string refusal;
    if (field("sign").empty() || key.empty() || field("sign") != weChatPaySign(fields, key)) {
      refusal = "the sign does not verify";
    } else if (field("appid") != settings.get("wechat_app_id") ||
               field("mch_id") != settings.get("wechat_pay_mch_id")) {
      refusal = "another merchant's notification";
    } else if (field("return_code") != "SUCCESS" || field("result_code") != "SUCCESS") {
      refusal = "no successful payment";
    } else {
      const std::string fen = field("total_fee");
      const bool whole = !fen.empty() && fen.size() <= 12 && allDigits(fen);
      refusal = markPaid(server, field("out_trade_no"),
                         whole ? std::optional<long long>(std::stoll(fen)) : std::nullopt, "WeChat Pay");
    }
    if (!refusal.empty()) server.trace("WeChat Pay notification refused: " + refusal);
    WeChatPayFields answer = {{"return_code", refusal.empty() ? "SUCCESS" : "FAIL"},
                              {"return_msg", refusal.empty() ? "OK" : refusal}};
    res.set_content(weChatPayXml(answer), "text/xml; charset=UTF-8");
  });
}

}  // namespace

void addPayNotifyEndpoints(StandinServer& server) {
  addAlipayNotify(server);
  addWeChatPayNotify(server);
}

}  // namespace selvaro
