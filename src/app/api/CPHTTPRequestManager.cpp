#include "app/api/CPHTTPRequestManager.h"

namespace selvaro {

namespace {

// Only these read as no object; any other white space is a body that does not parse.
bool isNoObject(const std::string& body) { return body.empty() || body == " "; }

}  // namespace

CPHTTPRequestManager::CPHTTPRequestManager(std::vector<std::string> acceptableContentTypes)
    : accepted_(std::move(acceptableContentTypes)) {}

const std::vector<std::string>& CPHTTPRequestManager::formReplyTypes() {
  static const std::vector<std::string> types = {"application/json", "text/html", "text/plain"};
  return types;
}

const std::vector<std::string>& CPHTTPRequestManager::uploadReplyTypes() {
  static const std::vector<std::string> types = {"application/json", "text/json", "text/javascript", "text/html",
                                                 "text/plain"};
  return types;
}

bool CPHTTPRequestManager::read(const HttpResponse& response, Value& out, ServiceError& error) const {
  error.httpStatus = response.status;
  if (!response.transportOk()) {
    error.message = response.error.empty() ? "no reply" : response.error;
    return false;
  }
  if (response.status < 200 || response.status > 299) {
    error.message = "HTTP status " + std::to_string(response.status);
    return false;
  }
  bool noType = mediaType(response.contentType).empty();
  if (!(noType && response.body.empty()) && !contentTypeAccepted(response.contentType, accepted_)) {
    error.message = "unaccepted content type '" + response.contentType + "'";
    return false;
  }
  if (isNoObject(response.body)) {
    out = nullptr;
    return true;
  }
  auto parsed = parseJson(response.body);
  if (!parsed) {
    error.message = "reply is not JSON";
    return false;
  }
  out = std::move(*parsed);
  return true;
}

std::unique_ptr<HttpRequestHandle> CPHTTPRequestManager::start(HttpRequest request, Success success,
                                                               Failure failure) const {
  request.atMostOnce = atMostOnce_;
  auto self = *this;  // the reply may outlive this manager
  return HttpTransport::shared()->send(std::move(request), [self, success = std::move(success),
                                                           failure = std::move(failure)](HttpResponse response) {
    Value object;
    ServiceError error;
    if (self.read(response, object, error)) {
      if (success) success(object);
    } else if (failure) {
      failure(error);
    }
  });
}

std::unique_ptr<HttpRequestHandle> CPHTTPRequestManager::POST(const std::string& url, const FormFields& fields,
                                                              Success success, Failure failure) const {
  return start(makeFormPost(url, fields), std::move(success), std::move(failure));
}

std::unique_ptr<HttpRequestHandle> CPHTTPRequestManager::POSTJson(const std::string& url, const std::string& jsonText,
                                                                  Success success, Failure failure) const {
  return start(makeJsonPost(url, jsonText), std::move(success), std::move(failure));
}

std::unique_ptr<HttpRequestHandle> CPHTTPRequestManager::POSTMultipart(const std::string& url,
                                                                       std::vector<MultipartPart> parts,
                                                                       Success success, Failure failure) const {
  return start(makeMultipartPost(url, std::move(parts)), std::move(success), std::move(failure));
}

std::unique_ptr<HttpRequestHandle> CPHTTPRequestManager::GET(const std::string& url, Success success,
                                                             Failure failure) const {
  return start(makeGet(url), std::move(success), std::move(failure));
}

}  // namespace selvaro
