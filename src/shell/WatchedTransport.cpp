#include "shell/WatchedTransport.h"

#include <set>

namespace selvaro {

struct WatchedTransport::State {
  std::set<uint64_t> waiting;
  uint64_t next = 0;
  uint64_t landed = 0;
};

namespace {

class WatchedHandle : public HttpRequestHandle {
 public:
  WatchedHandle(std::unique_ptr<HttpRequestHandle> inner, std::function<void()> released)
      : inner_(std::move(inner)), released_(std::move(released)) {}
  ~WatchedHandle() override {
    inner_.reset();  // from here on the reply never comes
    released_();
  }
  bool finished() const override { return !inner_ || inner_->finished(); }

 private:
  std::unique_ptr<HttpRequestHandle> inner_;
  std::function<void()> released_;
};

}  // namespace

WatchedTransport::WatchedTransport(std::shared_ptr<HttpTransport> inner)
    : inner_(std::move(inner)), state_(std::make_shared<State>()) {}

std::shared_ptr<WatchedTransport> WatchedTransport::watchShared() {
  auto watched = std::make_shared<WatchedTransport>(HttpTransport::shared());
  HttpTransport::setShared(watched);
  return watched;
}

std::unique_ptr<HttpRequestHandle> WatchedTransport::send(HttpRequest request, Callback callback) {
  const uint64_t id = state_->next++;
  state_->waiting.insert(id);
  std::weak_ptr<State> weak = state_;
  auto inner = inner_->send(std::move(request), [weak, id, callback = std::move(callback)](HttpResponse response) {
    if (auto state = weak.lock()) {
      state->waiting.erase(id);
      ++state->landed;
    }
    if (callback) callback(std::move(response));
  });
  return std::make_unique<WatchedHandle>(std::move(inner), [weak, id] {
    if (auto state = weak.lock()) state->waiting.erase(id);
  });
}

uint64_t WatchedTransport::mark() const { return state_->next; }

bool WatchedTransport::waitingSince(uint64_t mark) const {
  return state_->waiting.lower_bound(mark) != state_->waiting.end();
}

uint64_t WatchedTransport::landed() const { return state_->landed; }

}  // namespace selvaro
