#pragma once
// Fetches web pages for WebView. The platform layer cannot reach the network layer, so the app installs an
// implementation at start (the network layer's TransportPageLoader); without one every load fails cleanly.

#include <functional>
#include <memory>
#include <string>

namespace selvaro {

struct LoadedPage {
  long status = 0;          // 0 when no HTTP reply arrived
  std::string contentType;  // as sent, parameters included
  std::string body;
  std::string error;     // set when the exchange failed below HTTP
  std::string finalUrl;  // where a followed redirect ended, when the loader knows and it differs; else empty
  bool ok() const { return error.empty() && status != 0; }
};

// The only schemes loaders fetch and web views follow: http and https, in any letter case.
bool isHttpUrl(const std::string& url);

class PageLoader {
 public:
  using Callback = std::function<void(LoadedPage)>;
  // Releasing it before the reply arrives cancels the load: the callback never runs.
  class Request {
   public:
    virtual ~Request() = default;
  };

  virtual ~PageLoader() = default;
  // Main thread. The callback runs later on the main run loop, never inside load().
  virtual std::unique_ptr<Request> load(const std::string& url, Callback callback) = 0;

  // The process-wide loader; null until the app or a test installs one. Any thread.
  static std::shared_ptr<PageLoader> shared();
  static void setShared(std::shared_ptr<PageLoader> loader);
};

}  // namespace selvaro
