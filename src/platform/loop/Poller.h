#pragma once
// The one place the run loop sleeps: an epoll set holding the descriptors watched for the loop's owners and an
// eventfd that other threads write to hand the loop work. Loop thread only, except wake().

#include <sys/epoll.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/loop/IoWatch.h"

namespace selvaro {

class Poller : public std::enable_shared_from_this<Poller> {
 public:
  using Callback = std::function<void(unsigned events)>;

  Poller();
  ~Poller();
  Poller(const Poller&) = delete;
  Poller& operator=(const Poller&) = delete;

  // Any thread: makes the current or next wait() return.
  void wake();
  // Reads away a wake-up whose work is done already.
  void drainWake();
  // Waits at most timeoutMs (negative: until something happens), then calls back every watch that is ready.
  // Returns how many descriptors were ready, the eventfd included.
  int wait(int timeoutMs);

  // An inactive watch when the descriptor cannot be waited on (a regular file, a closed descriptor).
  IoWatch watch(int fd, unsigned events, Callback callback);
  void update(uint64_t id, unsigned events);
  void remove(uint64_t id);

 private:
  struct Entry {
    int fd;
    Callback callback;
  };

  int epoll_ = -1;
  int wakeFd_ = -1;
  uint64_t nextId_ = 1;  // 0 stands for the eventfd
  std::unordered_map<uint64_t, std::shared_ptr<Entry>> entries_;
  // Which watch a descriptor number is registered for: a number closed without its watch being removed may
  // come back as another descriptor with a watch of its own, which the late removal must leave alone.
  std::unordered_map<int, uint64_t> owners_;
};

}  // namespace selvaro
