#include "sdk/qq/SimulatedQqClient.h"

#include "platform/loop/RunLoop.h"
#include "sdk/OutsideServices.h"
#include "sdk/ReturnUrl.h"

namespace selvaro {
namespace {

std::string returnWith(std::map<std::string, std::string> query) {
  std::string text = ReturnUrl{SimulatedQqClient::kReturnScheme, "auth", "", std::move(query)}.text();
  OutsideServices::shared().returnToApp(text);
  return text;
}

}  // namespace

bool SimulatedQqClient::authorize(const std::string& appId, const std::vector<std::string>& permissions,
                                  bool allowBrowser, std::weak_ptr<QqLoginDelegate> delegate) {
  appId_ = appId;
  delegate_ = std::move(delegate);
  log_.append("authorize",
              {{"appId", CallLog::redacted(appId)}, {"permissions", permissions}, {"allowBrowser", allowBrowser}});
  if (appId.empty()) return false;
  awaitingLogin_ = true;
  return true;
}

bool SimulatedQqClient::handleOpenURL(const std::string& url) {
  auto parsed = ReturnUrl::parse(url);
  bool ours = parsed && parsed->scheme == kReturnScheme && parsed->host == "auth";
  log_.append("handleOpenURL", {{"target", parsed ? parsed->scheme + "://" + parsed->host : ""}, {"handled", ours}});
  if (!ours) return false;
  std::string result = parsed->param("result");
  if (result == "ok") {
    QqAuthorization authorization{parsed->param("openid"), ""};
    if (auto it = tokensByTicket_.find(parsed->param("ticket")); it != tokensByTicket_.end()) {
      authorization.accessToken = it->second;
      tokensByTicket_.erase(it);
    }
    RunLoop::main().post([delegate = delegate_, authorization] {
      if (auto d = delegate.lock()) d->tencentDidLogin(authorization);
    });
  } else {
    bool cancelled = result == "cancel";
    RunLoop::main().post([delegate = delegate_, cancelled] {
      if (auto d = delegate.lock()) d->tencentDidNotLogin(cancelled);
    });
  }
  return true;
}

std::string SimulatedQqClient::answerLogin(const std::string& openId, const std::string& accessToken) {
  awaitingLogin_ = false;
  std::string ticket = std::to_string(nextTicket_++);
  tokensByTicket_[ticket] = accessToken;
  return returnWith({{"result", "ok"}, {"openid", openId}, {"ticket", ticket}});
}

std::string SimulatedQqClient::answerLoginFailed(bool cancelled) {
  awaitingLogin_ = false;
  return returnWith({{"result", cancelled ? "cancel" : "fail"}});
}

}  // namespace selvaro
