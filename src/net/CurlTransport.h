#pragma once
// The app's HttpTransport over libcurl: one multi handle driven by one network thread, so connections to a host
// are reused across requests; replies are posted to the main run loop. Redirects are followed (at most five), those
// of a form post or upload only within the same scheme, host and port, and never from https to plain http.

#include <cstddef>
#include <memory>
#include <string>
#include <thread>

#include "net/HttpTransport.h"

namespace selvaro {

class CurlTransport : public HttpTransport {
 public:
  struct Options {
    size_t maxReplyBytes = kMaxReplyBytes;  // tests lower it to see the cap work
    // PEM certificates to trust for https instead of the system's store (a private CA); empty = the system's.
    std::string caFile = {};
  };

  CurlTransport();
  explicit CurlTransport(Options options);
  // Stops the network thread; requests in flight and replies not yet delivered are dropped.
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  // Main thread.
  std::unique_ptr<HttpRequestHandle> send(HttpRequest request, Callback callback) override;
  // Any thread; a transfer of its own, outside the network thread.
  HttpResponse sendSync(HttpRequest request) override;

 private:
  class Core;
  std::shared_ptr<Core> core_;
  std::thread thread_;
};

}  // namespace selvaro
