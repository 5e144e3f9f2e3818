#pragma once
// A descriptor the run loop waits on for its owner. Watching stops when the watch is destroyed or reset, and
// quietly when its loop goes first.

#include <cstdint>
#include <memory>

namespace selvaro {

class Poller;

// What a watch waits for, and what its callback is told happened.
enum IoEvents : unsigned {
  kIoReadable = 1,  // also at the end of input and on a hang-up: reading tells which
  kIoWritable = 2,
  kIoError = 4,  // only ever reported, never waited for
};

class IoWatch {
 public:
  IoWatch() = default;
  IoWatch(std::weak_ptr<Poller> poller, uint64_t id) : poller_(std::move(poller)), id_(id) {}
  IoWatch(IoWatch&& other) noexcept : poller_(std::move(other.poller_)), id_(other.id_) { other.id_ = 0; }
  IoWatch& operator=(IoWatch&& other) noexcept;
  IoWatch(const IoWatch&) = delete;
  IoWatch& operator=(const IoWatch&) = delete;
  ~IoWatch() { reset(); }

  // Loop thread only.
  void reset();
  // Waits for other events from now on (kIoReadable, kIoWritable or both).
  void update(unsigned events);
  bool active() const { return id_ != 0; }

 private:
  std::weak_ptr<Poller> poller_;
  uint64_t id_ = 0;
};

}  // namespace selvaro
