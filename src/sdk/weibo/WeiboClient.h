#pragma once
// The Weibo client library: registration with the app key, an authorisation request handed to the Weibo app, and
// the URL with which the Weibo app returns, turned into a response for the app's delegate. Main thread; responses
// arrive on the main run loop.

#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace selvaro {

struct WeiboAuthResponse {
  enum StatusCode : int { kSuccess = 0, kUserCancel = -1, kSentFail = -2, kAuthDeny = -3 };
  int statusCode = kSuccess;
  std::string userId;
  Value userInfo = Value::object();  // holds "uid" on success
};

class WeiboDelegate {
 public:
  virtual ~WeiboDelegate() = default;
  virtual void didReceiveWeiboResponse(const WeiboAuthResponse& response) = 0;
};

class WeiboClient {
 public:
  virtual ~WeiboClient() = default;

  // appKey comes from settings; implementations must not log it.
  virtual bool registerApp(const std::string& appKey) = 0;
  // False when the request cannot be handed to the Weibo app (for one, before registerApp).
  virtual bool sendAuthRequest(const std::string& redirectUri, const std::string& scope) = 0;
  // True when url is the Weibo app's return; its response then reaches delegate (weak).
  virtual bool handleOpenURL(const std::string& url, std::weak_ptr<WeiboDelegate> delegate) = 0;
};

}  // namespace selvaro
