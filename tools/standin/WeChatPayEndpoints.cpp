#include "standin/WeChatPayEndpoints.h"

#include <atomic>
#include <map>
#include <memory>
#include <random>

#include "crypto/Digest.h"
#include "platform/foundation/Settings.h"
#include "standin/StandinServer.h"
#include "trips/wxpay/XMLHelper.h"

namespace selvaro {
namespace {

using Fields = std::map<std::string, std::string>;

constexpr const char* kXmlType = "text/xml; charset=UTF-8";
// Longer than any client waits; the handler gives up sooner only when the stand-in stops.
constexpr double kSilentSeconds = 120;

struct Mode {
  std::string name;
  StandinWeChatPayMode mode;
};
const Mode kModes[] = {{"ok", StandinWeChatPayMode::kOk},
                       {"fail", StandinWeChatPayMode::kFail},
                       {"result-fail", StandinWeChatPayMode::kResultFail},
                       {"wrong-sign", StandinWeChatPayMode::kWrongSign},
                       {"silent", StandinWeChatPayMode::kSilent}};

// WeChat Pay's own rule, written here apart from the client's: the fields in ASCII order of their names, empty
// values and the sign left out, then the key.
std::string signOf(const Fields& fields, const std::string& key) {
  std::string text;
  for (const auto& [name, value] : fields)
    if (!value.empty() && name != "sign") text += name + "=" + value + "&";
  return md5HexUpper(text + "key=" + key);
}

std::string xmlOf(const Fields& fields) {
  std::string xml = "<xml>";
  for (const auto& [name, value] : fields) xml += "<" + name + "><![CDATA[" + value + "]]></" + name + ">\n";
  return xml + "</xml>";
}

void writeXml(httplib::Response& res, const Fields& fields) { res.set_content(xmlOf(fields), kXmlType); }

void returnFail(httplib::Response& res, const std::string& message) {
  writeXml(res, {{"return_code", "FAIL"}, {"return_msg", message}});
}

std::string randomText(size_t length) {
  static constexpr char kChars[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  thread_local std::mt19937 random{std::random_device{}()};
  std::string out;
  for (size_t i = 0; i < length; ++i) out += kChars[random() % (sizeof(kChars) - 1)];
  return out;
}

bool positiveWhole(const std::string& text) {
  if (text.empty() || text.size() > 12 || text[0] == '0') return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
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

  server.addRoute("POST", "/pay/unifiedorder", [&server, mode](const httplib::Request& req, httplib::Response& res) {
    const StandinWeChatPayMode now = mode->load();
    if (now == StandinWeChatPayMode::kSilent) {
      server.trace("unified order: left unanswered");
      server.waitForStop(kSilentSeconds);
      res.status = 504;
      return;
    }
    XMLHelper parser;
    parser.startParse(req.body);
    const Fields request(parser.getDict().begin(), parser.getDict().end());
    if (request.empty()) return returnFail(res, "XML格式错误");
    const auto field = [&request](const char* name) {
      auto it = request.find(name);
      return it == request.end() ? std::string() : it->second;
    };
    const std::string key = Settings::shared().get("wechat_pay_api_key");
    for (const char* name : {"appid", "mch_id", "nonce_str", "body", "out_trade_no", "total_fee", "spbill_create_ip",
                             "notify_url", "trade_type", "sign"})
      if (field(name).empty()) return returnFail(res, std::string("缺少参数") + name);
    if (field("appid") != Settings::shared().get("wechat_app_id")) return returnFail(res, "appid不存在");
    if (field("mch_id") != Settings::shared().get("wechat_pay_mch_id"))
      return returnFail(res, "商户号mch_id与appid不匹配");
    if (field("sign") != signOf(request, key)) {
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
    if (field("trade_type") != "APP" || !positiveWhole(field("total_fee"))) {
      reply["result_code"] = "FAIL";
      reply["err_code"] = "PARAM_ERROR";
      reply["err_code_des"] = "参数错误";
    } else if (now == StandinWeChatPayMode::kResultFail) {
      reply["result_code"] = "FAIL";
      reply["err_code"] = "ORDERPAID";
      reply["err_code_des"] = "该订单已支付";
    } else {
      reply["result_code"] = "SUCCESS";
      reply["trade_type"] = "APP";
      reply["prepay_id"] = "wx" + randomText(30);
    }
    reply["sign"] = signOf(reply, now == StandinWeChatPayMode::kWrongSign ? key + "-not-the-key" : key);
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
}

}  // namespace selvaro
