#pragma once
// One interface for every HTTP exchange of the app, with plain value types, so the service layer
// can run over libcurl in the app and over a FakeTransport in tests.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace selvaro {

struct MultipartPart {
  std::string name;
  std::string fileName;     // empty for a plain form part
  std::string contentType;  // empty for a plain form part
  std::string data;
};

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;                  // sent as is, with the Content-Type header the builder set
  std::vector<MultipartPart> parts;  // when not empty: a multipart/form-data body in this order
  // Bounds the whole exchange (connecting, sending, the whole reply), however slowly the server sends. An upload (a
  // body of parts) alone may take longer while its own bytes still move: its time-out then runs from the last of
  // them. A caller of sendSync waits no longer than this in all, an upload too.
  double timeoutSeconds = 60.0;
  // For a request that changes something on the server: it reaches the server at most once. A connection that
  // dies before any reply fails the request rather than sending it again on a new connection.
  bool atMostOnce = false;
};

struct HttpResponse {
  long status = 0;          // 0 when no HTTP reply arrived
  std::string contentType;  // the Content-Type header as sent
  std::string body;
  std::string error;  // set when the exchange failed below HTTP (no connection, time-out, body too large)
  // The URL of the final reply, after any redirects; empty when no reply arrived. Given a default so that the
  // four-value initialisers of replies stay complete.
  std::string effectiveUrl = {};
  bool transportOk() const { return error.empty() && status != 0; }
};

// The time-out of the app's requests: the setting "http_timeout_seconds", 60 seconds when it is unset (one out of
// its range stops the start). Any thread.
double requestTimeoutSeconds();

// Replies above this size fail instead of filling memory.
inline constexpr size_t kMaxReplyBytes = 32u * 1024u * 1024u;

// Releasing it before the reply arrives cancels the request: the callback never runs.
class HttpRequestHandle {
 public:
  virtual ~HttpRequestHandle() = default;
  // Main thread: the reply was handed over (or will never come), so releasing the handle changes nothing.
  virtual bool finished() const = 0;
};

class HttpTransport {
 public:
  using Callback = std::function<void(HttpResponse)>;
  virtual ~HttpTransport() = default;

  // Main thread. The callback runs later on the main run loop, unless the handle was released first.
  virtual std::unique_ptr<HttpRequestHandle> send(HttpRequest request, Callback callback) = 0;
  // Any thread; blocks until the reply, at most the request's time-out for the whole exchange. For the one
  // synchronous call of the product.
  virtual HttpResponse sendSync(HttpRequest request) = 0;

  // The transport the app uses; a CurlTransport unless a test or the shell installed another.
  static std::shared_ptr<HttpTransport> shared();
  static void setShared(std::shared_ptr<HttpTransport> transport);
};

}  // namespace selvaro
