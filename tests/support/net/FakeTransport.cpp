#include "support/net/FakeTransport.h"

#include <gtest/gtest.h>

#include "platform/loop/RunLoop.h"

namespace selvaro {

class FakeTransport::Handle : public HttpRequestHandle {
 public:
  explicit Handle(std::shared_ptr<Pending> pending) : pending_(std::move(pending)) {}
  bool finished() const override { return !pending_->callback; }
  ~Handle() override {
    pending_->released.store(true);
    pending_->callback = nullptr;
  }

 private:
  std::shared_ptr<Pending> pending_;
};

FakeTransport::~FakeTransport() {
  std::vector<Callback> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& entry : entries_)
      if (entry.pending) dropped.push_back(std::move(entry.pending->callback));
  }
  // Released outside the lock: a callback's captures may own handles that reach back here.
  dropped.clear();
}

std::unique_ptr<HttpRequestHandle> FakeTransport::send(HttpRequest request, Callback callback) {
  auto pending = std::make_shared<Pending>();
  pending->callback = std::move(callback);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(Entry{std::move(request), pending, false});
  }
  return std::make_unique<Handle>(pending);
}

HttpResponse FakeTransport::sendSync(HttpRequest request) {
  std::function<HttpResponse(const HttpRequest&)> handler;
  HttpResponse reply;
  bool canned = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(Entry{request, nullptr, true});
    handler = syncHandler_;
    if (!handler && !syncReplies_.empty()) {
      reply = std::move(syncReplies_.front());
      syncReplies_.pop_front();
      canned = true;
    }
  }
  if (handler) return handler(request);
  if (canned) return reply;
  reply.error = "no canned reply";
  return reply;
}

std::vector<HttpRequest> FakeTransport::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<HttpRequest> out;
  for (const auto& e : entries_) out.push_back(e.request);
  return out;
}

size_t FakeTransport::requestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.size();
}

HttpRequest FakeTransport::request(size_t index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index >= entries_.size()) {
    ADD_FAILURE() << "no request #" << index << " (" << entries_.size() << " recorded)";
    return {};
  }
  return entries_[index].request;
}

HttpRequest FakeTransport::lastRequest() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (entries_.empty()) {
    ADD_FAILURE() << "no request was made";
    return {};
  }
  return entries_.back().request;
}

FormFields FakeTransport::lastForm() const { return formDecode(lastRequest().body); }

size_t FakeTransport::pendingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t n = 0;
  for (const auto& e : entries_)
    if (e.pending && !e.answered && !e.pending->released.load()) ++n;
  return n;
}

bool FakeTransport::released(size_t index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return index < entries_.size() && entries_[index].pending && entries_[index].pending->released.load();
}

size_t FakeTransport::latestWaiting() const {
  for (size_t i = entries_.size(); i-- > 0;)
    if (entries_[i].pending && !entries_[i].answered) return i;
  return entries_.size();
}

void FakeTransport::respond(size_t index, HttpResponse response) {
  std::shared_ptr<Pending> pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (index >= entries_.size() || !entries_[index].pending) {
      ADD_FAILURE() << "no sent request #" << index << " to answer";
      return;
    }
    if (entries_[index].answered) {
      ADD_FAILURE() << "request #" << index << " was already answered";
      return;
    }
    entries_[index].answered = true;
    pending = entries_[index].pending;
  }
  RunLoop::main().post([pending, response = std::move(response)]() mutable {
    if (pending->released.load()) return;
    auto callback = std::move(pending->callback);
    pending->callback = nullptr;
    if (callback) callback(std::move(response));
  });
}

void FakeTransport::respond(HttpResponse response) {
  size_t index;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    index = latestWaiting();
  }
  respond(index, std::move(response));
}

void FakeTransport::respondJson(long status, const std::string& contentType, const std::string& body) {
  HttpResponse response;
  response.status = status;
  response.contentType = contentType;
  response.body = body;
  respond(std::move(response));
}

void FakeTransport::fail(const std::string& error) {
  HttpResponse response;
  response.error = error;
  respond(std::move(response));
}

void FakeTransport::fail(size_t index, const std::string& error) {
  HttpResponse response;
  response.error = error;
  respond(index, std::move(response));
}

void FakeTransport::queueSyncReply(HttpResponse response) {
  std::lock_guard<std::mutex> lock(mutex_);
  syncReplies_.push_back(std::move(response));
}

void FakeTransport::setSyncHandler(std::function<HttpResponse(const HttpRequest&)> handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  syncHandler_ = std::move(handler);
}

}  // namespace selvaro
