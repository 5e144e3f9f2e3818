#pragma once
// The WeChat client library: registration with the app id, sign-in (authorisation) and payment requests handed to
// the WeChat app, and the URL with which the WeChat app returns, turned into a response for the app's delegate.
// Main thread; responses arrive on the main run loop.

#include <cstdint>
#include <memory>
#include <string>

namespace selvaro {

struct WeChatAuthRequest {
  std::string scope;
  std::string state;
  std::string openId;  // the app's WeChat app id
};

struct WeChatPayRequest {
  std::string appId;
  std::string partnerId;
  std::string prepayId;
  std::string nonceStr;
  uint32_t timeStamp = 0;
  std::string package;
  std::string sign;
};

struct WeChatResponse {
  enum class Kind { kAuth, kPay };
  enum ErrCode : int { kSuccess = 0, kCommon = -1, kUserCancel = -2, kSentFail = -3, kAuthDeny = -4 };
  Kind kind = Kind::kAuth;
  int errCode = kSuccess;
  std::string code;   // auth: exchanged by the app for the account's tokens
  std::string state;  // auth: the state of the request, echoed
};

class WeChatDelegate {
 public:
  virtual ~WeChatDelegate() = default;
  virtual void onResp(const WeChatResponse& response) = 0;
};

class WeChatClient {
 public:
  virtual ~WeChatClient() = default;

  // appId comes from settings; implementations must not log it.
  virtual bool registerApp(const std::string& appId) = 0;
  // False when the request cannot be handed to the WeChat app (for one, before registerApp).
  virtual bool sendAuthRequest(const WeChatAuthRequest& request) = 0;
  virtual bool sendPayRequest(const WeChatPayRequest& request) = 0;
  // True when url is the WeChat app's return; its response then reaches delegate (weak: an expired one gets
  // nothing).
  virtual bool handleOpenURL(const std::string& url, std::weak_ptr<WeChatDelegate> delegate) = 0;
};

}  // namespace selvaro
