#pragma once
// The platform's global queue: a small thread pool for the work the product starts in the background.
// Delayed tasks are timed by the main loop's clock, so they follow a manual clock in tests.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/loop/TaskHandle.h"

namespace selvaro {

class GlobalQueue {
 public:
  explicit GlobalQueue(int threads = 4);
  ~GlobalQueue();

  static GlobalQueue& shared();

  // Any thread.
  void post(std::function<void()> task);
  TaskHandle postAfter(double seconds, std::function<void()> task);
  // Blocks until no task is queued or running.
  void waitIdle();
  // Like waitIdle for at most seconds; true when idle.
  bool waitIdleFor(double seconds);
  bool idle();
  // The shared queue when it was ever used, else null; lets the loop wait for it without starting it.
  static GlobalQueue* existing();

 private:
  void worker();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::thread> threads_;
  int running_ = 0;
  bool stop_ = false;
};

}  // namespace selvaro
