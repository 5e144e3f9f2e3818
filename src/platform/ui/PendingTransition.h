#pragma once
// One animated screen transition in flight. Its finishing step (the "did" lifecycle calls, the completion) runs
// on the next loop turn, or at once when another transition starts first, so lifecycle calls stay paired.
// The posted task owns the step: dropping the loop's tasks releases everything it holds.

#include <functional>
#include <memory>

#include "platform/loop/RunLoop.h"

namespace selvaro {

class PendingTransition {
 public:
  void schedule(std::function<void()> finish) {
    flush();
    auto slot = std::make_shared<std::function<void()>>(std::move(finish));
    slot_ = slot;
    RunLoop::main().post([slot] { runOnce(*slot); });
  }
  // Finishes the transition in flight now, if any.
  void flush() {
    auto slot = slot_.lock();
    slot_.reset();
    if (slot) runOnce(*slot);
  }
  bool pending() const {
    auto slot = slot_.lock();
    return slot && *slot;
  }

 private:
  static void runOnce(std::function<void()>& step) {
    auto run = std::move(step);
    step = nullptr;
    if (run) run();
  }
  std::weak_ptr<std::function<void()>> slot_;
};

}  // namespace selvaro
