#include "platform/loop/GlobalQueue.h"

#include <atomic>
#include <chrono>

#include "platform/loop/RunLoop.h"

namespace selvaro {

namespace {
std::atomic<GlobalQueue*> g_shared{nullptr};
}

GlobalQueue::GlobalQueue(int threads) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { worker(); });
}

GlobalQueue::~GlobalQueue() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

GlobalQueue& GlobalQueue::shared() {
  // Never destroyed: workers may still be finishing when static destructors run.
  static GlobalQueue* instance = [] {
    auto* q = new GlobalQueue(4);
    g_shared.store(q);
    return q;
  }();
  return *instance;
}

GlobalQueue* GlobalQueue::existing() { return g_shared.load(); }

void GlobalQueue::post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

TaskHandle GlobalQueue::postAfter(double seconds, std::function<void()> task) {
  // The main loop keeps the time; the task itself still runs on a worker.
  return RunLoop::main().postAfter(seconds, [this, task = std::move(task)]() mutable { post(std::move(task)); });
}

bool GlobalQueue::idle() {
  std::lock_guard<std::mutex> lock(mutex_);
  return tasks_.empty() && running_ == 0;
}

void GlobalQueue::waitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return tasks_.empty() && running_ == 0; });
}

bool GlobalQueue::waitIdleFor(double seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return idle_.wait_for(lock, std::chrono::duration<double>(seconds),
                        [this] { return tasks_.empty() && running_ == 0; });
}

void GlobalQueue::worker() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
      if (stop_ && tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
      ++running_;
    }
    task();
    task = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      --running_;
      if (tasks_.empty() && running_ == 0) idle_.notify_all();
    }
  }
}

}  // namespace selvaro
