#pragma once
// The QQ login library: authorisation through the QQ app (or the system browser when it is missing) with a list
// of permissions, and the URL with which the QQ app returns. Main thread; results arrive on the main run loop.

#include <memory>
#include <string>
#include <vector>

namespace selvaro {

struct QqAuthorization {
  std::string openId;
  std::string accessToken;  // a secret: never log it
};

class QqLoginDelegate {
 public:
  virtual ~QqLoginDelegate() = default;
  virtual void tencentDidLogin(const QqAuthorization& authorization) = 0;
  virtual void tencentDidNotLogin(bool cancelled) = 0;
};

class QqClient {
 public:
  virtual ~QqClient() = default;

  // appId comes from settings; implementations must not log it. The result reaches delegate (weak) once the QQ
  // app has returned through handleOpenURL. False when the request could not be started.
  virtual bool authorize(const std::string& appId, const std::vector<std::string>& permissions, bool allowBrowser,
                         std::weak_ptr<QqLoginDelegate> delegate) = 0;
  // True when url is the QQ app's return.
  virtual bool handleOpenURL(const std::string& url) = 0;
};

}  // namespace selvaro
