#pragma once
// A transport for tests above the network layer: records every request and answers it only when the test says,
// through the main run loop, so a released handle drops the reply just as with the real transport.

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "net/HttpBodies.h"
#include "net/HttpTransport.h"

namespace selvaro {

class FakeTransport : public HttpTransport {
 public:
  // Requests never answered are dropped, as a real transport drops them when it goes: their callbacks are released,
  // so whatever they kept alive (a service waiting for its reply) goes too.
  ~FakeTransport() override;
  std::unique_ptr<HttpRequestHandle> send(HttpRequest request, Callback callback) override;
  // Answered by the sync handler when one is set, else by the next queued reply, else with an error.
  HttpResponse sendSync(HttpRequest request) override;

  // Every request so far, sent and synchronous, in order; an index below refers to this list.
  std::vector<HttpRequest> requests() const;
  size_t requestCount() const;
  HttpRequest request(size_t index) const;
  HttpRequest lastRequest() const;
  FormFields lastForm() const;  // the last request's form body, decoded
  // Sent requests not answered yet whose handle is still held.
  size_t pendingCount() const;
  bool released(size_t index) const;

  // Answers a sent request; its callback runs when the main loop next runs, unless the handle is released by then.
  void respond(size_t index, HttpResponse response);
  // The same for the latest sent request not answered yet.
  void respond(HttpResponse response);
  void respondJson(long status, const std::string& contentType, const std::string& body);
  void respondJson(const std::string& body) { respondJson(200, "application/json", body); }
  void fail(const std::string& error);
  void fail(size_t index, const std::string& error);

  void queueSyncReply(HttpResponse response);
  void setSyncHandler(std::function<HttpResponse(const HttpRequest&)> handler);

 private:
  struct Pending {
    std::atomic<bool> released{false};
    Callback callback;  // main thread only
  };
  struct Entry {
    HttpRequest request;
    std::shared_ptr<Pending> pending;  // null for a synchronous request
    bool answered = false;
  };
  class Handle;

  size_t latestWaiting() const;  // with mutex_ held

  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  std::deque<HttpResponse> syncReplies_;
  std::function<HttpResponse(const HttpRequest&)> syncHandler_;
};

}  // namespace selvaro
