#include "sdk/wechat/SimulatedWeChatClient.h"

#include <charconv>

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
  return !appId_.empty();
}

bool SimulatedWeChatClient::sendPayRequest(const WeChatPayRequest& request) {
  log_.append("sendPayRequest", {{"appId", CallLog::redacted(request.appId)},
                                 {"appIdIsRegistered", appIdIs(request.appId)},
                                 {"partnerId", request.partnerId},
                                 {"prepayId", request.prepayId},
                                 {"nonceStr", request.nonceStr},
                                 {"timeStamp", request.timeStamp},
                                 {"package", request.package},
                                 {"sign", request.sign}});
  return !appId_.empty();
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
  return returnWith("oauth", {{"errCode", "0"}, {"code", code}, {"state", state.value_or(lastState_)}});
}

std::string SimulatedWeChatClient::answerAuthError(int errCode) {
  return returnWith("oauth", {{"errCode", std::to_string(errCode)}, {"state", lastState_}});
}

std::string SimulatedWeChatClient::answerPay(int errCode) {
  return returnWith("pay", {{"errCode", std::to_string(errCode)}});
}

}  // namespace selvaro
