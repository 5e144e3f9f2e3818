#include "platform/loop/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "platform/loop/GlobalQueue.h"
#include "platform/loop/Poller.h"

namespace selvaro {

double SystemClock::now() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

namespace {
std::mutex g_mainMutex;
std::unique_ptr<RunLoop> g_main;

double steadyNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Whole milliseconds, rounded up: waking a hair before a timer is due would be a wake-up without work.
int waitMs(double seconds) {
  if (seconds <= 0) return 0;
  double ms = std::ceil(seconds * 1000.0);
  return ms > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(ms);
}
}  // namespace

RunLoop::RunLoop(std::shared_ptr<Clock> clock)
    : clock_(std::move(clock)),
      manualClock_(dynamic_cast<ManualClock*>(clock_.get()) != nullptr),
      owner_(std::this_thread::get_id()),
      poller_(std::make_shared<Poller>()) {}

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
  old->retire();
  // Another thread may have taken the old loop from main() a moment ago and be posting to it right now, so the
  // loop object itself is kept (a late post is dropped there); only what it holds is released.
  static std::mutex retiredMutex;
  static auto* retired = new std::vector<std::unique_ptr<RunLoop>>();
  std::lock_guard<std::mutex> lock(retiredMutex);
  retired->push_back(std::move(old));
}

void RunLoop::retire() {
  std::deque<std::function<void()>> tasks;
  std::map<std::pair<double, uint64_t>, Timer> timers;
  std::shared_ptr<Poller> poller;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks.swap(tasks_);
    timers.swap(timers_);
    poller.swap(poller_);  // posts stop waking it from here on
    retired_ = true;
    quit_ = true;
  }
  // Released outside every lock, since releasing a task may post. The watches still held end quietly.
  tasks.clear();
  timers.clear();
  poller.reset();
}

void RunLoop::wakeLocked() {
  if (wakePending_ || !poller_) return;
  wakePending_ = true;
  poller_->wake();
}

void RunLoop::post(std::function<void()> task) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (retired_) {
    lock.unlock();
    // A retired loop never runs again: the task is released at once, outside the lock, so that whoever waits for
    // it to finish (dispatchMainSync) is let go.
    task = nullptr;
    return;
  }
  tasks_.push_back(std::move(task));
  // The loop's own thread is not asleep: it looks at the queue before it sleeps again.
  if (!isLoopThread()) wakeLocked();
}

TaskHandle RunLoop::postAfter(double seconds, std::function<void()> task) {
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  const double delay = seconds > 0 ? seconds : 0;
  double due = clock_->now() + delay;
  std::unique_lock<std::mutex> lock(mutex_);
  if (retired_) {
    lock.unlock();
    return TaskHandle(cancelled);
  }
  timers_.emplace(std::make_pair(due, seq_++), Timer{std::move(task), cancelled, delay});
  // A sleeping loop may be waiting for a later timer than this one.
  if (!isLoopThread()) wakeLocked();
  return TaskHandle(cancelled);
}

void RunLoop::quit() {
  std::lock_guard<std::mutex> lock(mutex_);
  quit_ = true;
  if (!isLoopThread()) wakeLocked();
}

IoWatch RunLoop::watch(int fd, unsigned events, std::function<void(unsigned)> callback) {
  if (!poller_) return IoWatch();
  return poller_->watch(fd, events, std::move(callback));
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
    runReady();
    // Descriptors ready already (a reply that arrived) are served once a round; what they hand on comes as tasks.
    // A descriptor that stays ready (the end of a pipe) is no reason to go round again.
    if (poller_) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        wakePending_ = false;
      }
      poller_->wait(0);
    }
    auto* pool = GlobalQueue::existing();
    if (pool && !pool->idle()) {
      // In short steps: a background task may be waiting for this loop to run something (dispatchMainSync).
      pool->waitIdleFor(0.002);
      continue;
    }
    // Another round only for what the round itself made ready; each round costs a look at the descriptors.
    std::lock_guard<std::mutex> lock(mutex_);
    if (tasks_.empty() && !hasDueTimerLocked()) return;
  }
}

bool RunLoop::hasDueTimerLocked() const {
  double now = clock_->now();
  for (auto& [key, timer] : timers_) {
    if (key.first > now) return false;
    if (!timer.cancelled->load()) return true;
  }
  return false;
}

double RunLoop::nextTimerDue() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [key, timer] : timers_)
    if (!timer.cancelled->load()) return key.first;
  return -1;
}

uint64_t RunLoop::timerMark() {
  std::lock_guard<std::mutex> lock(mutex_);
  return seq_;
}

bool RunLoop::timerSetSince(uint64_t mark, double longestDelay, double dueBy) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [key, timer] : timers_) {
    if (key.first > dueBy) return false;
    if (key.second >= mark && timer.delay <= longestDelay && !timer.cancelled->load()) return true;
  }
  return false;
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

uint64_t RunLoop::addBeforeSleep(std::function<void()> hook) {
  uint64_t id = nextHook_++;
  beforeSleep_.emplace(id, std::move(hook));
  return id;
}

void RunLoop::removeBeforeSleep(uint64_t id) { beforeSleep_.erase(id); }

void RunLoop::sleep(double deadline) {
  // By id, since a hook may remove itself or another; one that posts a task ends the sleep before it starts.
  for (auto it = beforeSleep_.begin(); it != beforeSleep_.end();) {
    uint64_t id = it->first;
    auto hook = it->second;
    hook();
    it = beforeSleep_.upper_bound(id);
  }
  double timeout = deadline < 0 ? -1 : std::max(0.0, deadline - steadyNow());  // negative: no limit
  bool drain = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!tasks_.empty() || quit_ || !poller_) return;
    // On a manual clock no timer comes due while the loop sleeps.
    if (!manualClock_) {
      for (auto& [key, timer] : timers_) {
        if (timer.cancelled->load()) continue;
        double untilDue = std::max(0.0, key.first - clock_->now());
        if (timeout < 0 || untilDue < timeout) timeout = untilDue;
        break;
      }
    }
    // A post from now on writes the eventfd, so nothing slips in between this look and the wait. A wake-up
    // written earlier was for work already done: read first, so that it does not end the sleep for nothing.
    drain = wakePending_;
    wakePending_ = false;
  }
  if (drain) poller_->drainWake();
  poller_->wait(timeout < 0 ? -1 : waitMs(timeout));
  wakeUps_.fetch_add(1);
}

void RunLoop::run() {
  for (;;) {
    runReady();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (quit_) {
        if (!retired_) quit_ = false;
        return;
      }
    }
    sleep(-1);
  }
}

bool RunLoop::runUntil(const std::function<bool()>& done, double realTimeoutSeconds) {
  double deadline = steadyNow() + realTimeoutSeconds;
  for (;;) {
    runUntilIdle();
    if (done()) return true;
    if (steadyNow() >= deadline || !poller_) return false;
    sleep(deadline);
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
