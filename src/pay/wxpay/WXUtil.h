#pragma once
// The two services the WeChat Pay handler needs of the platform: an upper-case MD5 and one synchronous XML post.

#include <optional>
#include <string>

namespace selvaro {

class WXUtil {
 public:
  static constexpr double kTimeoutSeconds = 5.0;

  // 32 upper-case hex digits of the MD5 of the text's UTF-8 bytes.
  static std::string md5(const std::string& text);
  // Sends body to url with the Content-Type "text/xml" and charset "UTF-8" headers and waits for the reply, at
  // most kTimeoutSeconds in all, however slowly the server sends. The reply's bytes whatever its status; nullopt
  // when none came in time (no connection, time-out, a certificate that does not check out).
  static std::optional<std::string> httpSend(const std::string& url, const std::string& method,
                                             const std::string& body);
};

}  // namespace selvaro
