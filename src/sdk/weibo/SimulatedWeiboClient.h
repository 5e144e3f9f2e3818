#pragma once
// Weibo without the Weibo app: records the requests and plays the Weibo app's answer as the URL with which it
// returns (handed to OutsideServices::returnToApp and returned). Like the real library it answers only a request it
// sent: the answer names the request, and a URL naming none, or one already answered, gets no response.

#include <set>

#include "sdk/CallLog.h"
#include "sdk/weibo/WeiboClient.h"

namespace selvaro {

class SimulatedWeiboClient : public WeiboClient {
 public:
  static constexpr const char* kReturnScheme = "selvaro-weibo";

  bool registerApp(const std::string& appKey) override;
  bool sendAuthRequest(const std::string& redirectUri, const std::string& scope) override;
  bool handleOpenURL(const std::string& url, std::weak_ptr<WeiboDelegate> delegate) override;

  // The answers to the latest request still open (to none when there is none).
  std::string answerAuth(const std::string& userId);
  // statusCode: one of WeiboAuthResponse's failures.
  std::string answerAuthFailed(int statusCode);
  // A request was sent and the user has not answered it yet.
  bool awaitingAuth() const { return awaitingAuth_; }

  CallLog& log() { return log_; }
  bool appKeyIs(const std::string& candidate) const { return !appKey_.empty() && appKey_ == candidate; }

 private:
  std::string returnWith(std::map<std::string, std::string> query) const;

  CallLog log_;
  std::string appKey_;
  std::set<std::string> openRequests_;
  std::string lastRequest_;
  unsigned nextRequest_ = 1;
  bool awaitingAuth_ = false;
};

}  // namespace selvaro
