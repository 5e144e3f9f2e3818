#pragma once
// The app's transport as the shell watches it: which requests still wait for their replies, so that a command's
// drawing comes after the replies to what it asked, and how many replies have landed, so that one landing while a
// line is awaited is drawn. Main loop thread, sendSync any thread.

#include <cstdint>
#include <memory>

#include "net/HttpTransport.h"

namespace selvaro {

class WatchedTransport : public HttpTransport {
 public:
  explicit WatchedTransport(std::shared_ptr<HttpTransport> inner);
  // Puts a watched transport in the place of the shared one and returns it.
  static std::shared_ptr<WatchedTransport> watchShared();

  std::unique_ptr<HttpRequestHandle> send(HttpRequest request, Callback callback) override;
  HttpResponse sendSync(HttpRequest request) override { return inner_->sendSync(std::move(request)); }

  // Marks the requests sent from now on, for waitingSince().
  uint64_t mark() const;
  // Whether a request sent since mark still waits for its reply (a released request waits for nothing).
  bool waitingSince(uint64_t mark) const;
  // How many replies have landed so far.
  uint64_t landed() const;

 private:
  struct State;
  std::shared_ptr<HttpTransport> inner_;
  std::shared_ptr<State> state_;
};

}  // namespace selvaro
