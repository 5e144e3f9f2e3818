#include "standin/MerchantNotify.h"

#include "net/CurlTransport.h"

namespace selvaro {

namespace {

// A merchant's server answers a notification at once; one that does not is treated as not answering.
constexpr double kAnswerSeconds = 5;

}  // namespace

MerchantAnswer postToNotifyUrl(const std::string& notifyUrl, const std::string& body, const std::string& contentType) {
  const bool web = notifyUrl.starts_with("http://") || notifyUrl.starts_with("https://");
  if (!web || notifyUrl.find('/', notifyUrl.find("://") + 3) == std::string::npos)
    return {0, "", "no usable notify_url"};
  HttpRequest request;
  request.method = "POST";
  request.url = notifyUrl;
  request.headers = {{"Content-Type", contentType}};
  request.body = body;
  request.timeoutSeconds = kAnswerSeconds;
  // A notification changes the merchant's record: it goes out once, never again on a fresh connection.
  request.atMostOnce = true;
  // The connection threads post with a transport of their own each: its synchronous send keeps off the app's loop.
  // (The HTTP library's client is not used here: it builds its reply parser once, lazily, on whichever thread comes
  // first, which the race checker cannot see as safe.)
  CurlTransport transport;
  HttpResponse reply = transport.sendSync(std::move(request));
  if (!reply.transportOk()) return {0, "", "no answer (" + (reply.error.empty() ? "none" : reply.error) + ")"};
  return {static_cast<int>(reply.status), reply.body, ""};
}

}  // namespace selvaro
