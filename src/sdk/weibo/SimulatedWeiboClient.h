#pragma once
// Weibo without the Weibo app: records the requests and plays the Weibo app's answer as the URL with which it
// returns (handed to OutsideServices::returnToApp and returned).

#include "sdk/CallLog.h"
#include "sdk/weibo/WeiboClient.h"

namespace selvaro {

class SimulatedWeiboClient : public WeiboClient {
 public:
  static constexpr const char* kReturnScheme = "selvaro-weibo";

  bool registerApp(const std::string& appKey) override;
  bool sendAuthRequest(const std::string& redirectUri, const std::string& scope) override;
  bool handleOpenURL(const std::string& url, std::weak_ptr<WeiboDelegate> delegate) override;

  std::string answerAuth(const std::string& userId);
  // statusCode: one of WeiboAuthResponse's failures.
  std::string answerAuthFailed(int statusCode);

  CallLog& log() { return log_; }
  bool appKeyIs(const std::string& candidate) const { return !appKey_.empty() && appKey_ == candidate; }

 private:
  CallLog log_;
  std::string appKey_;
};

}  // namespace selvaro
