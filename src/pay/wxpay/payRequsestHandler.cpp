#include "pay/wxpay/payRequsestHandler.h"

#include <chrono>
#include <random>

#include "pay/wxpay/WXUtil.h"
#include "pay/wxpay/XMLHelper.h"
#include "platform/foundation/Settings.h"

namespace selvaro {
namespace {

int64_t systemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

payRequsestHandler::payRequsestHandler(std::string appId, std::string mchId)
    : appId_(std::move(appId)),
      mchId_(std::move(mchId)),
      payUrl_(Settings::shared().get("wechat_pay_api_base") + kPath),
      now_(systemSeconds) {}

std::unique_ptr<payRequsestHandler> payRequsestHandler::fromSettings() {
  const auto& settings = Settings::shared();
  const std::string appId = settings.get("wechat_app_id"), mchId = settings.get("wechat_pay_mch_id");
  const std::string key = settings.get("wechat_pay_api_key");
  if (appId.empty() || mchId.empty() || key.empty()) return nullptr;
  auto handler = std::make_unique<payRequsestHandler>(appId, mchId);
  handler->setKey(key);
  return handler;
}

void payRequsestHandler::setKey(const std::string& key) { spkey_ = key; }

std::optional<Value> payRequsestHandler::sendPay(const std::string& typeName, const std::string& orderNo,
                                                 const std::string& amount) {
  auto request = sendPay_Selvaro(typeName, orderNo, amount);
  if (!request) return std::nullopt;
  Value dictionary = Value::object();
  for (const auto& [key, value] : *request) dictionary[key] = value;
  return dictionary;
}

std::string payRequsestHandler::getDebugifo() {
  std::string text = std::move(debugInfo_);
  debugInfo_.clear();
  return text;
}

std::string payRequsestHandler::createMd5Sign(const WXParams& params) {
  debugInfo_ += "MD5签名字符串：\n" + wxSignString(params, "***") + "\n\n";
  return WXUtil::md5(wxSignString(params, spkey_));
}

std::string payRequsestHandler::genPackage(const WXParams& params) { return wxXmlBody(params, createMd5Sign(params)); }

std::optional<std::string> payRequsestHandler::sendPrepay(const WXParams& params) {
  const std::string body = genPackage(params);
  debugInfo_ += "API链接:" + payUrl_ + "\n";
  debugInfo_ += "发送的xml:" + body + "\n";
  const auto reply = WXUtil::httpSend(payUrl_, "POST", body);
  debugInfo_ += "服务器返回：\n" + reply.value_or("") + "\n\n";

  XMLHelper parser;
  parser.startParse(reply.value_or(""));
  const WXParams fields = toWXParams(parser.getDict());
  if (wxParam(fields, "return_code") != "SUCCESS") {
    lastErrcode_ = kReturnFailed;
    debugInfo_ += "接口返回错误！！！\n";
    return std::nullopt;
  }
  const std::string computed = createMd5Sign(fields);
  const std::string received = wxParam(fields, "sign");
  if (computed != received) {
    lastErrcode_ = kSignMismatch;
    debugInfo_ += "gen_sign=" + computed + "\n   _sign=" + received + "\n";
    debugInfo_ += "服务器返回签名验证错误！！！\n";
    return std::nullopt;
  }
  // A reply that names no prepay id has none to give, whatever it says of its result.
  if (wxParam(fields, "result_code") != "SUCCESS" || wxParam(fields, "prepay_id").empty()) return std::nullopt;
  debugInfo_ += "获取预支付交易标示成功！\n";
  return wxParam(fields, "prepay_id");
}

std::optional<WXParams> payRequsestHandler::sendPay_Selvaro(const std::string& typeName, const std::string& orderNo,
                                                            const std::string& amount) {
  const auto fen = wxFeeInFen(amount);
  if (!fen) {  // an order for 0 fen, or for more than WeChat Pay takes, is never asked for
    debugInfo_ = kFailureText;
    return std::nullopt;
  }
  // The nonce only has to differ between requests; the random number seeded with the time gives that.
  std::minstd_rand random(static_cast<std::minstd_rand::result_type>(now_()));
  const WXParams order = {
      {"appid", appId_},
      {"mch_id", mchId_},
      {"device_info", "iphone_device"},
      {"nonce_str", std::to_string(random())},
      {"trade_type", "APP"},
      {"body", typeName + "商品"},
      {"notify_url", Settings::shared().get("mobile_web_base") + "/wechat/notifyurl.html"},
      {"out_trade_no", orderNo},
      {"spbill_create_ip", "192.168.1.1"},
      {"total_fee", *fen},
  };
  const auto prepayId = sendPrepay(order);
  if (!prepayId) {
    debugInfo_ += "获取prepayid失败！\n";
    debugInfo_ = kFailureText;
    return std::nullopt;
  }

  const std::string timestamp = std::to_string(now_());
  WXParams request = {
      {"appid", appId_},        {"partnerid", mchId_},
      {"prepayid", *prepayId},  {"noncestr", WXUtil::md5(timestamp)},
      {"timestamp", timestamp}, {"package", "Sign=WXPay"},
  };
  const std::string sign = createMd5Sign(request);
  request.emplace_back("sign", sign);
  debugInfo_ += "第二步签名成功，sign＝" + sign + "\n";
  return request;
}

}  // namespace selvaro
