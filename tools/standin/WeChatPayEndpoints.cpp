#include "standin/WeChatPayEndpoints.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <random>

#include "platform/foundation/Dates.h"
#include "standin/MerchantNotify.h"
#include "standin/StandinAmount.h"
#include "standin/StandinServer.h"
#include "standin/WeChatPayXml.h"

namespace selvaro {
namespace {

using Fields = WeChatPayFields;

constexpr const char* kProvider = "WeChat Pay";

constexpr const char* kXmlType = "text/xml; charset=UTF-8";
// Longer than any client waits; the handler gives up sooner only when the stand-in stops.
constexpr double kSilentSeconds = 120;
// Prepay ids waiting to be paid; the oldest go first past this many.
constexpr size_t kMaxPrepays = 256;

struct Mode {
  std::string name;
  StandinWeChatPayMode mode;
};
const Mode kModes[] = {{"ok", StandinWeChatPayMode::kOk},
                       {"fail", StandinWeChatPayMode::kFail},
                       {"result-fail", StandinWeChatPayMode::kResultFail},
                       {"wrong-sign", StandinWeChatPayMode::kWrongSign},
                       {"silent", StandinWeChatPayMode::kSilent}};

void writeXml(httplib::Response& res, const Fields& fields) { res.set_content(weChatPayXml(fields), kXmlType); }

void returnFail(httplib::Response& res, const std::string& message) {
  writeXml(res, {{"return_code", "FAIL"}, {"return_msg", message}});
}

void writeJson(httplib::Response& res, const Value& body, int status = 200) {
  res.status = status;
  res.set_content(toJsonText(body), "application/json; charset=utf-8");
}

std::string randomText(size_t length) {
  static constexpr char kChars[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  thread_local std::mt19937 random{std::random_device{}()};
  std::string out;
  for (size_t i = 0; i < length; ++i) out += kChars[random() % (sizeof(kChars) - 1)];
  return out;
}

// WeChat Pay's total_fee is whole fen in a 32-bit field: 1 to 2147483647, without leading zeros.
bool feeWeChatPayHolds(const std::string& text) {
  constexpr long long kMaxFen = 2147483647;
  if (text.empty() || text.size() > 10 || text[0] == '0' || !allDigits(text)) return false;
  return std::stoll(text) <= kMaxFen;
}

// The unified orders with a prepay id, until the traveller pays them: what WeChat Pay's notification reports.
class Prepays {
 public:
  struct Prepay {
    std::string id;
    Fields order;  // the unified order's fields
  };

  void add(Prepay prepay) {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(std::move(prepay));
    if (waiting_.size() > kMaxPrepays) waiting_.pop_front();
  }
  // The prepay, no longer waiting; nullopt when the id is unknown or was paid already.
  std::optional<Prepay> take(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const Prepay& p) { return p.id == id; });
    if (id.empty() || it == waiting_.end()) return std::nullopt;
    Prepay prepay = std::move(*it);
    waiting_.erase(it);
    return prepay;
  }

 private:
  std::mutex mutex_;
  std::deque<Prepay> waiting_;
};

// Posts the notification to the merchant's notify_url and returns the merchant's return_code, or why none came.
std::string notifyMerchant(const std::string& notifyUrl, const Fields& notice) {
  const MerchantAnswer answer = postToNotifyUrl(notifyUrl, weChatPayXml(notice), kXmlType);
  if (!answer.error.empty()) return answer.error;
  const Fields fields = weChatPayFieldsOf(answer.body);
  auto code = fields.find("return_code");
  return code == fields.end() ? "HTTP " + std::to_string(answer.status) : code->second;
}

// The traveller paid the prepay in the WeChat app: WeChat Pay tells the merchant's server, signed with the key.
void addPaidControl(StandinServer& server, const std::shared_ptr<Prepays>& prepays) {
  // Under StandinServer::kControlPrefix: the server lets only a program on this machine through.
  server.addRoute(
      "POST", "/_standin/wxpay/paid", [&server, prepays](const httplib::Request& req, httplib::Response& res) {
        const std::string id = req.get_param_value("prepay_id");
        auto prepay = prepays->take(id);
        if (!prepay) return writeJson(res, {{"error", "no prepay id " + id + " waiting to be paid"}}, 404);
        const auto field = [&prepay](const char* name) {
          auto it = prepay->order.find(name);
          return it == prepay->order.end() ? std::string() : it->second;
        };
        const std::string transactionId =
            "4200" + Dates::systemLocalText(std::time(nullptr), "%Y%m%d") + randomText(16);
        // Recorded before the notification leaves, so that the merchant's server finds it when it comes. WeChat Pay
        // pays a trade once: of the prepay ids of one trade, only the first paid pays, however many were issued.
        if (!server.payments().recordOncePerTrade(
                {kProvider, transactionId, "", field("out_trade_no"), std::stoll(field("total_fee"))})) {
          server.trace("WeChat Pay: " + id + " is for trade " + field("out_trade_no") +
                       ", paid already; the payment is refused");
          return writeJson(res, {{"error", "trade " + field("out_trade_no") + " was paid already"}}, 409);
        }
        Fields notice = {{"return_code", "SUCCESS"},
                         {"result_code", "SUCCESS"},
                         {"appid", field("appid")},
                         {"mch_id", field("mch_id")},
                         {"device_info", field("device_info")},
                         {"nonce_str", randomText(32)},
                         {"openid", "o" + randomText(27)},
                         {"is_subscribe", "N"},
                         {"trade_type", "APP"},
                         {"bank_type", "CFT"},
                         {"total_fee", field("total_fee")},
                         {"cash_fee", field("total_fee")},
                         {"fee_type", "CNY"},
                         {"transaction_id", transactionId},
                         {"out_trade_no", field("out_trade_no")},
                         {"time_end", Dates::systemLocalText(std::time(nullptr), "%Y%m%d%H%M%S")}};
        notice["sign"] = weChatPaySign(notice, server.settings().get("wechat_pay_api_key"));
        const std::string answer = notifyMerchant(field("notify_url"), notice);
        server.trace("WeChat Pay: " + id + " paid for " + field("out_trade_no") + "; the merchant's server answered " +
                     answer);
        writeJson(res, {{"prepay_id", id}, {"out_trade_no", field("out_trade_no")}, {"merchant_answer", answer}});
      });
}

}  // namespace

std::optional<StandinWeChatPayMode> parseStandinWeChatPayMode(const std::string& text) {
  for (const auto& m : kModes)
    if (m.name == text) return m.mode;
  return std::nullopt;
}

std::string standinWeChatPayModeName(StandinWeChatPayMode mode) {
  for (const auto& m : kModes)
    if (m.mode == mode) return m.name;
  return "ok";
}

void addWeChatPayEndpoints(StandinServer& server) {
  auto mode = std::make_shared<std::atomic<StandinWeChatPayMode>>(StandinWeChatPayMode::kOk);
  auto prepays = std::make_shared<Prepays>();

  server.addRoute(
      "POST", "/pay/unifiedorder", [&server, mode, prepays](const httplib::Request& req, httplib::Response& res) {
        const StandinWeChatPayMode now = mode->load();
        if (now == StandinWeChatPayMode::kSilent) {
          server.trace("unified order: left unanswered");
          server.waitForStop(kSilentSeconds);
          res.status = 504;
          return;
        }
        const Fields request = weChatPayFieldsOf(req.body);
        if (request.empty()) return returnFail(res, "XML格式错误");
        const auto field = [&request](const char* name) {
          auto it = request.find(name);
          return it == request.end() ? std::string() : it->second;
        };
        const std::string key = server.settings().get("wechat_pay_api_key");
        for (const char* name : {"appid", "mch_id", "nonce_str", "body", "out_trade_no", "total_fee",
                                 "spbill_create_ip", "notify_url", "trade_type", "sign"})
          if (field(name).empty()) return returnFail(res, std::string("缺少参数") + name);
        if (field("appid") != server.settings().get("wechat_app_id")) return returnFail(res, "appid不存在");
        if (field("mch_id") != server.settings().get("wechat_pay_mch_id"))
          return returnFail(res, "商户号mch_id与appid不匹配");
        if (field("sign") != weChatPaySign(request, key)) {
          server.trace("unified order for " + field("out_trade_no") + ": sign does not verify");
          return returnFail(res, "签名错误");
        }
        if (now == StandinWeChatPayMode::kFail) return returnFail(res, "系统繁忙,请稍后再试");

        Fields reply = {{"return_code", "SUCCESS"},
                        {"return_msg", "OK"},
                        {"appid", field("appid")},
                        {"mch_id", field("mch_id")},
                        {"device_info", field("device_info")},
                        {"nonce_str", randomText(16)}};
        if (field("trade_type") != "APP" || !feeWeChatPayHolds(field("total_fee"))) {
          reply["result_code"] = "FAIL";
          reply["err_code"] = "PARAM_ERROR";
          reply["err_code_des"] = "参数错误";
        } else if (now == StandinWeChatPayMode::kResultFail ||
                   server.payments().tradePaid(kProvider, field("out_trade_no"))) {
          // WeChat Pay's own answer for a trade paid already; the mode plays it for any trade.
          reply["result_code"] = "FAIL";
          reply["err_code"] = "ORDERPAID";
          reply["err_code_des"] = "该订单已支付";
        } else {
          reply["result_code"] = "SUCCESS";
          reply["trade_type"] = "APP";
          reply["prepay_id"] = "wx" + randomText(30);
          prepays->add({reply["prepay_id"], request});
        }
        reply["sign"] = weChatPaySign(reply, now == StandinWeChatPayMode::kWrongSign ? key + "-not-the-key" : key);
        server.trace("unified order for " + field("out_trade_no") + " (" + field("total_fee") + " fen): " +
                     (reply["result_code"] == "SUCCESS" ? "prepay id " + reply["prepay_id"] : reply["err_code"]) +
                     (now == StandinWeChatPayMode::kWrongSign ? ", reply signed with a wrong key" : ""));
        writeXml(res, reply);
      });

  // Under StandinServer::kControlPrefix: the server lets only a program on this machine through.
  auto control = [&server, mode](const httplib::Request& req, httplib::Response& res) {
    if (req.method == "POST") {
      auto next = parseStandinWeChatPayMode(req.get_param_value("mode"));
      if (!next) {
        res.status = 400;
        res.set_content(R"({"error":"mode must be ok, fail, result-fail, wrong-sign or silent"})",
                        "application/json; charset=utf-8");
        return;
      }
      mode->store(*next);
      server.log("unified orders now answer: " + standinWeChatPayModeName(*next));
    }
    res.set_content("{\"wxpay\":\"" + standinWeChatPayModeName(mode->load()) + "\"}",
                    "application/json; charset=utf-8");
  };
  server.addRoute("GET", "/_standin/wxpay", control);
  server.addRoute("POST", "/_standin/wxpay", control);
  addPaidControl(server, prepays);
}

}  // namespace selvaro
