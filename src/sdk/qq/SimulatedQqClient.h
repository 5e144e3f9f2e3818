#pragma once
// QQ login without the QQ app: records the authorisation request and plays the QQ app's answer as the URL with
// which it returns (handed to OutsideServices::returnToApp and returned).

#include <map>

#include "sdk/CallLog.h"
#include "sdk/qq/QqClient.h"

namespace selvaro {

class SimulatedQqClient : public QqClient {
 public:
  static constexpr const char* kReturnScheme = "selvaro-qq";

  bool authorize(const std::string& appId, const std::vector<std::string>& permissions, bool allowBrowser,
                 std::weak_ptr<QqLoginDelegate> delegate) override;
  bool handleOpenURL(const std::string& url) override;

  // The user agreed. An empty accessToken plays a broken authorisation.
  std::string answerLogin(const std::string& openId, const std::string& accessToken = "simulated-qq-access-token");
  std::string answerLoginFailed(bool cancelled);
  // An authorisation was asked for and the user has not answered it yet.
  bool awaitingLogin() const { return awaitingLogin_; }

  CallLog& log() { return log_; }
  bool appIdIs(const std::string& candidate) const { return !appId_.empty() && appId_ == candidate; }

 private:
  CallLog log_;
  std::string appId_;
  std::weak_ptr<QqLoginDelegate> delegate_;
  // Kept here rather than in the URL, so that the token never passes through anything that might log a URL; the
  // URL carries a one-time ticket for it.
  std::map<std::string, std::string> tokensByTicket_;
  int nextTicket_ = 1;
  bool awaitingLogin_ = false;
};

}  // namespace selvaro
