#pragma once
// The main thread's run loop: every reply handler, notification, timer and screen change runs on it.
// The app runs it on the real clock; tests drive it on a ManualClock with advance() and runUntilIdle().
// It sleeps in one place, an epoll wait, until a task is posted, a timer is due or a watched descriptor is ready;
// on a manual clock timers only come due through advance(), so waiting there is for tasks and descriptors alone.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/loop/Clock.h"
#include "platform/loop/IoWatch.h"
#include "platform/loop/TaskHandle.h"

namespace selvaro {

class RunLoop {
 public:
  explicit RunLoop(std::shared_ptr<Clock> clock);
  ~RunLoop();

  // The process-wide main loop, on the real clock until a harness replaces it.
  static RunLoop& main();
  // Harness hook: a fresh main loop on the given clock, bound to the calling thread. Any pending task is dropped.
  static void resetMain(std::shared_ptr<Clock> clock);

  // Any thread.
  void post(std::function<void()> task);
  TaskHandle postAfter(double seconds, std::function<void()> task);
  void quit();
  double now() const { return clock_->now(); }
  Clock& clock() const { return *clock_; }
  bool isLoopThread() const { return std::this_thread::get_id() == owner_; }

  // Loop thread only.
  void run();  // until quit()
  // Runs posted tasks and due timers (and waits for the global queue) until nothing is ready.
  void runUntilIdle();
  // Manual clock only: moves time forward, firing every timer due on the way in due order.
  void advance(double seconds);
  // Real time: runs the loop until done() holds or the time-out passes; true when done() held.
  // For replies that come from real sockets on other threads. done() is looked at only after the loop has had work
  // (a task, a timer, a descriptor): another thread that changes what it looks at posts to the loop afterwards.
  bool runUntil(const std::function<bool()>& done, double realTimeoutSeconds = 10.0);
  // Time of the earliest pending timer, or a negative number when there is none.
  double nextTimerDue();
  // Marks the timers set from now on, for timerSetSince().
  uint64_t timerMark();
  // Whether a timer set since mark, asked for at most longestDelay seconds, is pending and due by dueBy: what the
  // app set going a moment ago and is about to do.
  bool timerSetSince(uint64_t mark, double longestDelay, double dueBy);
  // Calls back with what happened (IoEvents) whenever fd is ready for the events asked, from run(), runUntil()
  // and runUntilIdle(), until the watch goes. Inactive when fd cannot be waited on (a regular file).
  IoWatch watch(int fd, unsigned events, std::function<void(unsigned)> callback);

  // Loop thread: hook() runs each time the loop is about to sleep, until removeBeforeSleep(the returned id): the
  // place to drop what is only worth keeping while work keeps coming (a timer left armed between requests).
  uint64_t addBeforeSleep(std::function<void()> hook);
  void removeBeforeSleep(uint64_t id);

  // Any thread: how many times the loop came back from sleeping. Each is owed to a task, a timer or a descriptor.
  uint64_t wakeUps() const { return wakeUps_.load(); }

 private:
  struct Timer {
    std::function<void()> task;
    std::shared_ptr<std::atomic<bool>> cancelled;
    double delay = 0;  // as asked
  };
  bool runReady();  // true when anything ran
  bool popDueTimer(std::function<void()>& out);
  // Makes a sleeping loop look at its queue again; called with mutex_ held, from threads other than the loop's.
  void wakeLocked();
  // Sleeps until there is work or deadline (steady-clock seconds; negative: none) passes.
  void sleep(double deadline);
  bool hasDueTimerLocked() const;  // with mutex_ held
  void retire();

  std::shared_ptr<Clock> clock_;
  bool manualClock_;
  std::thread::id owner_;
  std::shared_ptr<Poller> poller_;  // gone once the loop is retired
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  std::map<std::pair<double, uint64_t>, Timer> timers_;
  uint64_t seq_ = 0;
  bool quit_ = false;
  bool wakePending_ = false;  // the eventfd holds a wake-up the loop has not read yet
  bool retired_ = false;
  std::atomic<uint64_t> wakeUps_{0};
  std::map<uint64_t, std::function<void()>> beforeSleep_;  // loop thread only
  uint64_t nextHook_ = 1;
};

// Shorthands for the main loop, in the platform's dispatch idiom.
inline void dispatchMain(std::function<void()> task) { RunLoop::main().post(std::move(task)); }
// Runs task on the main loop and returns once it has run (the platform's dispatch_sync to the main queue). On
// the loop thread it runs at once; from another thread it waits while the loop runs it. A task the loop drops
// (a reset) releases the wait without running.
void dispatchMainSync(std::function<void()> task);
inline TaskHandle dispatchMainAfter(double seconds, std::function<void()> task) {
  return RunLoop::main().postAfter(seconds, std::move(task));
}

}  // namespace selvaro
