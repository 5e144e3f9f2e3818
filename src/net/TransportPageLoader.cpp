#include "net/TransportPageLoader.h"

#include <curl/curl.h>

#include "net/HttpBodies.h"
#include "platform/loop/RunLoop.h"

namespace selvaro {

namespace {

std::string withoutFragment(const std::string& url) { return url.substr(0, url.find('#')); }

// The address as the transport writes it back ("http://h" comes back as "http://h/"), so that only a real
// redirect reads as one. Left as it is when it does not parse.
std::string normalized(const std::string& url) {
  std::string out = url;
  if (CURLU* parsed = curl_url()) {
    char* text = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_URL, &text, 0) == CURLUE_OK && text) {
      out = text;
    }
    curl_free(text);
    curl_url_cleanup(parsed);
  }
  return out;
}

// Where the reply came from when a redirect moved the page, else empty. A redirect without a fragment of its own
// keeps the one asked for, as a browser does.
std::string redirectedTo(const std::string& requested, const std::string& effective) {
  if (effective.empty()) return "";
  if (normalized(withoutFragment(effective)) == normalized(withoutFragment(requested))) return "";
  auto hash = requested.find('#');
  if (effective.find('#') == std::string::npos && hash != std::string::npos) return effective + requested.substr(hash);
  return effective;
}

class TransportRequest : public PageLoader::Request {
 public:
  explicit TransportRequest(std::unique_ptr<HttpRequestHandle> handle) : handle_(std::move(handle)) {}

 private:
  std::unique_ptr<HttpRequestHandle> handle_;
};

// A load refused before reaching the transport still answers later, and not once released.
class RefusedRequest : public PageLoader::Request {
 public:
  RefusedRequest(std::string error, PageLoader::Callback callback) {
    std::weak_ptr<bool> alive = alive_;
    RunLoop::main().post([alive, error = std::move(error), callback = std::move(callback)] {
      if (!alive.lock()) return;
      LoadedPage page;
      page.error = error;
      callback(std::move(page));
    });
  }

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // main thread only
};

}  // namespace

TransportPageLoader::TransportPageLoader(std::shared_ptr<HttpTransport> transport) : transport_(std::move(transport)) {}

std::unique_ptr<PageLoader::Request> TransportPageLoader::load(const std::string& url, Callback callback) {
  if (!isHttpUrl(url)) return std::make_unique<RefusedRequest>("unsupported URL", std::move(callback));
  HttpRequest request = makeGet(withoutFragment(url));
  request.headers = {{"Accept", "text/html,application/xhtml+xml,*/*;q=0.8"}};
  auto transport = transport_ ? transport_ : HttpTransport::shared();
  auto handle = transport->send(std::move(request), [url, callback = std::move(callback)](HttpResponse response) {
    LoadedPage page;
    page.status = response.status;
    page.contentType = std::move(response.contentType);
    page.body = std::move(response.body);
    page.error = std::move(response.error);
    if (page.error.empty() && page.status == 0) page.error = "no reply";
    if (page.ok()) page.finalUrl = redirectedTo(url, response.effectiveUrl);
    callback(std::move(page));
  });
  return std::make_unique<TransportRequest>(std::move(handle));
}

}  // namespace selvaro
