#include "platform/loop/RunLoop.h"

#include <chrono>
#include <stdexcept>
#include <vector>

#include "platform/loop/GlobalQueue.h"

namespace selvaro {

double SystemClock::now() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

namespace {
std::mutex g_mainMutex;
std::unique_ptr<RunLoop> g_main;
}  // namespace

RunLoop::RunLoop(std::shared_ptr<Clock> clock) : clock_(std::move(clock)), owner_(std::this_thread::get_id()) {}

RunLoop::~RunLoop() = default;

RunLoop& RunLoop::main() {
  std::lock_guard<std::mutex> lock(g_mainMutex);
  if (!g_main) g_main = std::make_unique<RunLoop>(std::make_shared<SystemClock>());
  return *g_main;
}

void RunLoop::resetMain(std::shared_ptr<Clock> clock) {
  if (auto* pool = GlobalQueue::existing()) pool->waitIdle();
  std::unique_ptr<RunLoop> old;
  {
    std::lock_guard<std::mutex> lock(g_mainMutex);
    old = std::move(g_main);
    g_main = std::make_unique<RunLoop>(std::move(clock));
  }
  if (!old) return;
  // A network thread may have taken the old loop from main() a moment ago and be posting to it right now, so the
  // loop object itself is kept (a late post lands in it and never runs); only what it holds is released, here,
  // outside every lock, since releasing a task may post.
  std::deque<std::function<void()>> tasks;
  std::map<std::pair<double, uint64_t>, Timer> timers;
  {
    std::lock_guard<std::mutex> lock(old->mutex_);
    tasks.swap(old->tasks_);
    timers.swap(old->timers_);
    old->quit_ = true;
    old->retired_ = true;
  }
  tasks.clear();
  timers.clear();
  static std::mutex retiredMutex;
  static auto* retired = new std::vector<std::unique_ptr<RunLoop>>();
  std::lock_guard<std::mutex> lock(retiredMutex);
  retired->push_back(std::move(old));
}

void RunLoop::post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!retired_) {
      tasks_.push_back(std::move(task));
      task = nullptr;
    }
  }
  // A retired loop never runs again: the task is released at once (outside the lock), so whoever waits for it to
  // finish, such as dispatchMainSync, is let go.
  if (task) {
    task = nullptr;
    return;
  }
  wake_.notify_all();
}

TaskHandle RunLoop::postAfter(double seconds, std::function<void()> task) {
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  double due = clock_->now() + (seconds > 0 ? seconds : 0);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    timers_.emplace(std::make_pair(due, seq_++), Timer{std::move(task), cancelled});
  }
  wake_.notify_all();
  return TaskHandle(cancelled);
}

void RunLoop::quit() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
}

bool RunLoop::popDueTimer(std::function<void()>& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  double now = clock_->now();
  while (!timers_.empty()) {
    auto it = timers_.begin();
    if (it->first.first > now) return false;
    Timer t = std::move(it->second);
    timers_.erase(it);
    if (t.cancelled->load()) continue;
    out = std::move(t.task);
    return true;
  }
  return false;
}

bool RunLoop::runReady() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    batch.swap(tasks_);
  }
  bool ran = !batch.empty();
  for (auto& task : batch) {
    task();
    task = nullptr;  // release captures before the next task runs
  }
  std::function<void()> timer;
  while (popDueTimer(timer)) {
    ran = true;
    timer();
    timer = nullptr;
  }
  return ran;
}

void RunLoop::runUntilIdle() {
  for (;;) {
    bool ran = runReady();
    auto* pool = GlobalQueue::existing();
    if (pool && !pool->idle()) {
      // In short steps: a background task may be waiting for this loop to run something (dispatchMainSync).
      pool->waitIdleFor(0.002);
      continue;
    }
    if (!ran) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (tasks_.empty()) return;
    }
  }
}

double RunLoop::nextTimerDue() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [key, timer] : timers_)
    if (!timer.cancelled->load()) return key.first;
  return -1;
}

void RunLoop::advance(double seconds) {
  auto* manual = dynamic_cast<ManualClock*>(clock_.get());
  if (!manual) throw std::logic_error("RunLoop::advance needs a ManualClock");
  // Sums of decimal steps are not exact in binary: postAfter(0.6) must fire after advance(0.3) twice.
  constexpr double kSlack = 1e-6;
  double target = manual->now() + seconds;
  runUntilIdle();
  for (;;) {
    double due = nextTimerDue();
    if (due < 0 || due > target + kSlack) break;
    if (due > manual->now()) manual->setNow(due);
    runUntilIdle();
  }
  if (target > manual->now()) manual->setNow(target);
  runUntilIdle();
}

void RunLoop::run() {
  for (;;) {
    runReady();
    std::unique_lock<std::mutex> lock(mutex_);
    if (quit_) {
      quit_ = false;
      return;
    }
    if (!tasks_.empty()) continue;
    double wait = 0.5;
    for (auto& [key, timer] : timers_) {
      if (timer.cancelled->load()) continue;
      wait = std::min(wait, key.first - clock_->now());
      break;
    }
    if (wait > 0) wake_.wait_for(lock, std::chrono::duration<double>(wait));
  }
}

bool RunLoop::runUntil(const std::function<bool()>& done, double realTimeoutSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realTimeoutSeconds);
  for (;;) {
    runUntilIdle();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::unique_lock<std::mutex> lock(mutex_);
    if (tasks_.empty()) wake_.wait_for(lock, std::chrono::milliseconds(5));
  }
}

void dispatchMainSync(std::function<void()> task) {
  RunLoop& loop = RunLoop::main();
  if (loop.isLoopThread()) {
    if (task) task();
    return;
  }
  struct Wait {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
  };
  // Signals when the posted task is released, whether it ran or the loop dropped it, so the caller never waits
  // for a loop that is gone.
  struct Release {
    std::shared_ptr<Wait> wait;
    ~Release() {
      if (!wait) return;
      {
        std::lock_guard<std::mutex> lock(wait->mutex);
        wait->finished = true;
      }
      wait->done.notify_all();
    }
  };
  auto wait = std::make_shared<Wait>();
  auto release = std::make_shared<Release>();
  release->wait = wait;
  loop.post([task = std::move(task), release]() mutable {
    if (task) task();
    task = nullptr;
  });
  release.reset();
  std::unique_lock<std::mutex> lock(wait->mutex);
  wait->done.wait(lock, [&] { return wait->finished; });
}

}  // namespace selvaro
