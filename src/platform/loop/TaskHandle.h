#pragma once
// Cancels a delayed task. Dropping the handle does not cancel: fire-and-forget delays are common.

#include <atomic>
#include <memory>

namespace selvaro {

class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::shared_ptr<std::atomic<bool>> cancelled) : cancelled_(std::move(cancelled)) {}

  void cancel() {
    if (cancelled_) cancelled_->store(true);
    cancelled_.reset();
  }
  bool valid() const { return cancelled_ != nullptr; }

 private:
  std::shared_ptr<std::atomic<bool>> cancelled_;
};

// Cancels on destruction or reset: for a timer owned by one object.
class ScopedTask {
 public:
  ScopedTask() = default;
  ScopedTask(TaskHandle h) : handle_(std::move(h)) {}  // NOLINT: implicit by design
  ScopedTask(const ScopedTask&) = delete;
  ScopedTask& operator=(const ScopedTask&) = delete;
  ScopedTask(ScopedTask&& o) noexcept : handle_(std::move(o.handle_)) { o.handle_ = {}; }
  ScopedTask& operator=(ScopedTask&& o) noexcept {
    if (this != &o) {
      handle_.cancel();
      handle_ = std::move(o.handle_);
      o.handle_ = {};
    }
    return *this;
  }
  ~ScopedTask() { handle_.cancel(); }
  void reset() { handle_.cancel(); }
  bool active() const { return handle_.valid(); }

 private:
  TaskHandle handle_;
};

}  // namespace selvaro
