/*
 * Thin wrappers over the digest and the HTTP transport, for use by the WeChat Pay handler.
 */
#include "pay/wxpay/WXUtil.h"

#include "crypto/Digest.h"
#include "net/HttpTransport.h"

namespace selvaro {

std::string WXUtil::md5(const std::string& text) { return md5HexUpper(text); }

std::optional<std::string> WXUtil::httpSend(const std::string& url, const std::string& method,
                                            const std::string& body) {
  HttpRequest request;
  request.method = method;
  request.url = url;
  request.headers = {{"Content-Type", "text/xml"}, {"charset", "UTF-8"}};
  request.body = body;
  request.timeoutSeconds = kTimeoutSeconds;
  request.atMostOnce = true;  // a unified order opens a payment
  HttpResponse response = HttpTransport::shared()->sendSync(std::move(request));
  // Only a failed transport gives nullopt. A reply with an error status still returns its body,
  // and the caller reads it.
  if (!response.transportOk()) return std::nullopt;
  return std::move(response.body);
}

}  // namespace selvaro
