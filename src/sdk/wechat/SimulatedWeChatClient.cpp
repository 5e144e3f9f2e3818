#include "sdk/wechat/SimulatedWeChatClient.h"

#include <charconv>
#include <map>
#include <utility>

#include "crypto/Digest.h"
#include "net/HttpBodies.h"
#include "platform/foundation/Settings.h"
#include "platform/loop/RunLoop.h"
#include "sdk/OutsideServices.h"
#include "sdk/ReturnUrl.h"

namespace selvaro {
namespace {

int parseErrCode(const std::string& text) {
  int value = WeChatResponse::kCommon;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return WeChatResponse::kCommon;
  return value;
}

std::string returnWith(const std::string& host, std::map<std::string, std::string> query) {
  ReturnUrl url{SimulatedWeChatClient::kReturnScheme, host, "", std::move(query)};
  std::string text = url.text();
  OutsideServices::shared().returnToApp(text);
  return text;
}

// What WeChat checks before it shows the payment: the sign of the six fields, in the order of their names, made
// with the merchant API key.
bool signVerifies(const WeChatPayRequest& request) {
  const std::map<std::string, std::string> fields = {
      {"appid", request.appId},       {"noncestr", request.nonceStr},
      {"package", request.package},   {"partnerid", request.partnerId},
      {"prepayid", request.prepayId}, {"timestamp", std::to_string(request.timeStamp)}};
  std::string text;
  for (const auto& [name, value] : fields)
    if (!value.empty()) text += name + "=" + value + "&";
  const std::string key = Settings::shared().get("wechat_pay_api_key");
  return !key.empty() && !request.sign.empty() && request.sign == md5HexUpper(text + "key=" + key);
}

}  // namespace

bool SimulatedWeChatClient::registerApp(const std::string& appId) {
  appId_ = appId;
  log_.append("registerApp", {{"appId", CallLog::redacted(appId)}});
  return !appId.empty();
}

bool SimulatedWeChatClient::sendAuthRequest(const WeChatAuthRequest& request) {
  lastState_ = request.state;
  log_.append("sendAuthRequest", {{"scope", request.scope},
                                  {"state", request.state},
                                  {"openId", CallLog::redacted(request.openId)},
                                  {"openIdIsAppId", appIdIs(request.openId)}});
  if (appId_.empty()) return false;
  awaitingAuth_ = true;
  return true;
}

bool SimulatedWeChatClient::sendPayRequest(const WeChatPayRequest& request) {
  const bool verified = signVerifies(request);
  log_.append("sendPayRequest", {{"appId", CallLog::redacted(request.appId)},
                                 {"appIdIsRegistered", appIdIs(request.appId)},
                                 {"partnerId", request.partnerId},
                                 {"prepayId", request.prepayId},
                                 {"nonceStr", request.nonceStr},
                                 {"timeStamp", request.timeStamp},
                                 {"package", request.package},
                                 {"sign", request.sign},
                                 {"verified", verified}});
  if (appId_.empty()) return false;
  ++payments_;
  reporting_ = false;
  if (!verified) {
    // WeChat refuses a payment whose sign does not check out before the user sees it.
    pendingPrepayId_.clear();
    answerPay(WeChatResponse::kCommon);
    return true;
  }
  pendingPrepayId_ = request.prepayId;
  return true;
}

bool SimulatedWeChatClient::handleOpenURL(const std::string& url, std::weak_ptr<WeChatDelegate> delegate) {
  auto parsed = ReturnUrl::parse(url);
  bool ours = parsed && parsed->scheme == kReturnScheme && (parsed->host == "oauth" || parsed->host == "pay");
  // The query carries the one-time auth code: only where the URL points is recorded.
  log_.append("handleOpenURL", {{"target", parsed ? parsed->scheme + "://" + parsed->host : ""}, {"handled", ours}});
  if (!ours) return false;
  WeChatResponse response;
  response.kind = parsed->host == "pay" ? WeChatResponse::Kind::kPay : WeChatResponse::Kind::kAuth;
  response.errCode = parseErrCode(parsed->param("errCode"));
  response.code = parsed->param("code");
  response.state = parsed->param("state");
  RunLoop::main().post([delegate = std::move(delegate), response] {
    if (auto d = delegate.lock()) d->onResp(response);
  });
  return true;
}

std::string SimulatedWeChatClient::answerAuth(const std::string& code, std::optional<std::string> state) {
  awaitingAuth_ = false;
  return returnWith("oauth", {{"errCode", "0"}, {"code", code}, {"state", state.value_or(lastState_)}});
}

std::string SimulatedWeChatClient::answerAuthError(int errCode) {
  awaitingAuth_ = false;
  return returnWith("oauth", {{"errCode", std::to_string(errCode)}, {"state", lastState_}});
}

std::string SimulatedWeChatClient::answerPay(int errCode) {
  const std::string prepayId = std::exchange(pendingPrepayId_, "");
  // The WeChat app says "paid" only once WeChat Pay took the payment; until it answers, nothing returns.
  if (errCode == WeChatResponse::kSuccess && !prepayId.empty()) {
    reportPayment(prepayId);
    return "";
  }
  return returnWith("pay", {{"errCode", std::to_string(errCode)}});
}

void SimulatedWeChatClient::reportPayment(const std::string& prepayId) {
  reporting_ = true;
  refusal_.clear();
  const std::string url = Settings::shared().get("wechat_pay_api_base") + kPaidPath;
  const unsigned payment = payments_;
  posts_.send(makeFormPost(url, {{"prepay_id", prepayId}}), [this, payment, prepayId](const HttpResponse& response) {
    log_.append("reportPayment", {{"prepayId", prepayId}, {"status", response.status}, {"error", response.error}});
    // Another payment request handed over since: the app waits for that one's answer, not this.
    if (payment != payments_) return;
    reporting_ = false;
    refusal_ = ProviderPosts::refusalOf(response);
    const int errCode = refusal_.empty() ? WeChatResponse::kSuccess : WeChatResponse::kCommon;
    returnWith("pay", {{"errCode", std::to_string(errCode)}});
  });
}

}  // namespace selvaro
