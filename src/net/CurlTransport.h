#pragma once
// The app's HttpTransport over libcurl: one multi handle driven from the main run loop, which watches its sockets
// and its timer, so that a request starts and its reply arrives on the main thread; connections, name look-ups and
// TLS sessions are shared across requests. Redirects are followed (at most five), those
// of a form post or upload only within the same scheme, host and port, and never from https to plain http.

#include <cstddef>
#include <memory>
#include <string>

#include "net/HttpTransport.h"

namespace selvaro {

class CurlTransport : public HttpTransport {
 public:
  struct Options {
    size_t maxReplyBytes = kMaxReplyBytes;  // tests lower it to see the cap work
    // PEM certificates to trust for https instead of the system's store (a private CA); empty = the system's. A file
    // that cannot be read, or is not certificates throughout, fails every request: checks are never turned off.
    std::string caFile = {};
  };

  CurlTransport();
  explicit CurlTransport(Options options);
  // Main thread. Requests in flight and replies not yet delivered are dropped.
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  // Main thread.
  std::unique_ptr<HttpRequestHandle> send(HttpRequest request, Callback callback) override;
  // Any thread; a transfer of its own, outside the main loop.
  HttpResponse sendSync(HttpRequest request) override;
  // Any thread. Why the CA file of the options cannot be used (every request then fails with it); empty when it can.
  const std::string& caError() const;

  class Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace selvaro
