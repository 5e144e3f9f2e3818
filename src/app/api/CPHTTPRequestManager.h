#pragma once
// The request manager of the service layer: one per request, with the reply content types it accepts.
// It turns a transport reply into a parsed JSON value or a failure; the handlers pass through unchanged
// (an absent one stays absent).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/api/ServiceResult.h"
#include "net/HttpBodies.h"
#include "net/HttpTransport.h"
#include "platform/foundation/Value.h"

namespace selvaro {

class CPHTTPRequestManager {
 public:
  using Success = std::function<void(const Value& responseObject)>;
  using Failure = std::function<void(const ServiceError& error)>;

  explicit CPHTTPRequestManager(std::vector<std::string> acceptableContentTypes);
  // For a request that changes something on the server: it reaches the server at most once.
  void setSentAtMostOnce(bool atMostOnce) { atMostOnce_ = atMostOnce; }

  // The reply handlers run on the main loop unless the returned handle was released first.
  std::unique_ptr<HttpRequestHandle> POST(const std::string& url, const FormFields& fields, Success success,
                                          Failure failure) const;
  std::unique_ptr<HttpRequestHandle> POSTJson(const std::string& url, const std::string& jsonText, Success success,
                                              Failure failure) const;
  std::unique_ptr<HttpRequestHandle> POSTMultipart(const std::string& url, std::vector<MultipartPart> parts,
                                                   Success success, Failure failure) const;
  std::unique_ptr<HttpRequestHandle> GET(const std::string& url, Success success, Failure failure) const;
  // Synchronous check of a reply: status 200-299, an accepted content type (none only with an empty body),
  // and a body that is JSON, empty or a single space (those two read as null, "no object").
  bool read(const HttpResponse& response, Value& out, ServiceError& error) const;

  static const std::vector<std::string>& formReplyTypes();    // application/json, text/html, text/plain
  // Also text/json and text/javascript: the upload and the operations API.
  static const std::vector<std::string>& uploadReplyTypes();

 private:
  std::unique_ptr<HttpRequestHandle> start(HttpRequest request, Success success, Failure failure) const;
  std::vector<std::string> accepted_;
  bool atMostOnce_ = false;
};

}  // namespace selvaro
