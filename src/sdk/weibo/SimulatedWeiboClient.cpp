#include "sdk/weibo/SimulatedWeiboClient.h"

#include <charconv>

#include "platform/loop/RunLoop.h"
#include "sdk/OutsideServices.h"
#include "sdk/ReturnUrl.h"

namespace selvaro {

std::string SimulatedWeiboClient::returnWith(std::map<std::string, std::string> query) const {
  if (openRequests_.count(lastRequest_)) query["requestId"] = lastRequest_;
  std::string text = ReturnUrl{SimulatedWeiboClient::kReturnScheme, "response", "", std::move(query)}.text();
  OutsideServices::shared().returnToApp(text);
  return text;
}

bool SimulatedWeiboClient::registerApp(const std::string& appKey) {
  appKey_ = appKey;
  log_.append("registerApp", {{"appKey", CallLog::redacted(appKey)}});
  return !appKey.empty();
}

bool SimulatedWeiboClient::sendAuthRequest(const std::string& redirectUri, const std::string& scope) {
  log_.append("sendAuthRequest", {{"redirectUri", redirectUri}, {"scope", scope}});
  if (appKey_.empty()) return false;
  lastRequest_ = std::to_string(nextRequest_++);
  openRequests_.insert(lastRequest_);
  awaitingAuth_ = true;
  return true;
}

bool SimulatedWeiboClient::handleOpenURL(const std::string& url, std::weak_ptr<WeiboDelegate> delegate) {
  auto parsed = ReturnUrl::parse(url);
  bool ours = parsed && parsed->scheme == kReturnScheme && parsed->host == "response" &&
              openRequests_.erase(parsed->param("requestId")) == 1;
  log_.append("handleOpenURL", {{"target", parsed ? parsed->scheme + "://" + parsed->host : ""}, {"handled", ours}});
  if (!ours) return false;
  WeiboAuthResponse response;
  std::string status = parsed->param("statusCode");
  auto [end, ec] = std::from_chars(status.data(), status.data() + status.size(), response.statusCode);
  if (ec != std::errc() || end != status.data() + status.size()) response.statusCode = WeiboAuthResponse::kSentFail;
  if (response.statusCode == WeiboAuthResponse::kSuccess) {
    response.userId = parsed->param("uid");
    response.userInfo["uid"] = response.userId;
  }
  RunLoop::main().post([delegate = std::move(delegate), response] {
    if (auto d = delegate.lock()) d->didReceiveWeiboResponse(response);
  });
  return true;
}

std::string SimulatedWeiboClient::answerAuth(const std::string& userId) {
  awaitingAuth_ = false;
  return returnWith({{"statusCode", "0"}, {"uid", userId}});
}

std::string SimulatedWeiboClient::answerAuthFailed(int statusCode) {
  awaitingAuth_ = false;
  return returnWith({{"statusCode", std::to_string(statusCode)}});
}

}  // namespace selvaro
