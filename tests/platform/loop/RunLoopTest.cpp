/*
 * Tests the main run loop as driven by a swappable clock: timers fired by advancing a manual
 * clock, cancellation through scoped and plain handles, replacing the main loop while work is
 * pending or another thread posts, posts from other threads, hand-off from the global queue,
 * descriptor watches and how often the loop wakes from sleep. Each fixture test installs a fresh
 * main loop on a manual clock in SetUp and again in TearDown, so pending work never carries into
 * the next test; the sleep tests outside the fixture reset the loop by hand. record() turns a
 * label into a task that logs the loop's time, and the expectations compare these logs as exact
 * lists.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/loop/GlobalQueue.h"
#include "platform/loop/IoWatch.h"
#include "platform/loop/RunLoop.h"

namespace selvaro {
namespace {

class RunLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<ManualClock>();
    RunLoop::resetMain(clock_);
    // The start is read after the reset, so a task run by advance(1) logs 1 rather than the
    // clock's absolute reading.
    start_ = clock_->now();
  }
  void TearDown() override { RunLoop::resetMain(std::make_shared<ManualClock>()); }

  // Records what ran and when, relative to the start of the test.
  std::function<void()> record(std::string label) {
    // The label is captured by value because the task runs long after record() returns; the
    // fixture captured as this outlives every task, since each test drains its loop within its own
    // body.
    return [this, label] { fired_.emplace_back(label, RunLoop::main().now() - start_); };
  }

  std::shared_ptr<ManualClock> clock_;
  double start_ = 0;
  std::vector<std::pair<std::string, double>> fired_;
};

using Fired = std::vector<std::pair<std::string, double>>;

// Traced through advance(5) from 0: "now" runs at 0, "a" then "a2" at 1 in posting order, the
// cancelled timer at 2 is skipped, the timer at 2 posts "nested" for 2.5, which still falls inside
// the window, and "c" fires at 3; "late" at 10 waits.
TEST_F(RunLoopTest, AdvanceFiresDueTimersInOrderAtTheirOwnTime) {
  auto& loop = RunLoop::main();
  loop.postAfter(3, record("c"));
  loop.postAfter(1, record("a"));
  loop.postAfter(1, record("a2"));  // same due time: posting order
  loop.postAfter(10, record("late"));
  TaskHandle cancelled = loop.postAfter(2, record("cancelled"));
  cancelled.cancel();
  // A timer set from a timer inside the window still fires within the same advance.
  loop.postAfter(2, [&] { loop.postAfter(0.5, record("nested")); });
  loop.post(record("now"));

  loop.advance(5);
  EXPECT_EQ(fired_, (Fired{{"now", 0}, {"a", 1}, {"a2", 1}, {"nested", 2.5}, {"c", 3}}));
  EXPECT_DOUBLE_EQ(loop.now() - start_, 5);

  fired_.clear();
  // 4.9 brings the time to 9.9, just short of "late"; the following 0.1 reaches 10 exactly.
  loop.advance(4.9);
  EXPECT_TRUE(fired_.empty());
  loop.advance(0.1);
  EXPECT_EQ(fired_, (Fired{{"late", 10}}));
  // With every timer fired or cancelled, nextTimerDue reports a negative value.
  EXPECT_LT(loop.nextTimerDue(), 0);
}

// The test expects the timer to fire even though the two steps' floating-point sum falls short of
// its due time.
TEST_F(RunLoopTest, AdvanceInDecimalStepsReachesATimerDueAtTheirSum) {
  auto& loop = RunLoop::main();
  loop.postAfter(0.6, record("due"));
  loop.advance(0.3);
  EXPECT_TRUE(fired_.empty());
  loop.advance(0.3);  // 1000.3 + 0.3 falls a hair short of 1000 + 0.6 in binary
  ASSERT_EQ(fired_.size(), 1u);
  EXPECT_NEAR(fired_[0].second, 0.6, 1e-9);
}

// Only "moved", "plain" and "replacement" may fire: destruction, reset() and assignment over a
// live ScopedTask cancel it, while a moved-from ScopedTask and a dropped TaskHandle leave the task
// alone.
TEST_F(RunLoopTest, ScopedTaskCancelsWhenDestroyedOrReset) {
  auto& loop = RunLoop::main();
  { ScopedTask dropped = loop.postAfter(1, record("dropped")); }
  ScopedTask reset = loop.postAfter(1, record("reset"));
  reset.reset();
  EXPECT_FALSE(reset.active());
  ScopedTask moved;
  {
    ScopedTask first = loop.postAfter(1, record("moved"));
    moved = std::move(first);
  }
  TaskHandle plain = loop.postAfter(1, record("plain"));
  plain = TaskHandle();  // dropping a plain handle does not cancel
  ScopedTask replaced = loop.postAfter(1, record("replaced"));
  replaced = loop.postAfter(1, record("replacement"));

  loop.advance(1);
  EXPECT_EQ(fired_, (Fired{{"moved", 1}, {"plain", 1}, {"replacement", 1}}));
}

TEST_F(RunLoopTest, ResetMainDropsPendingWorkAndReleasesIt) {
  auto token = std::make_shared<int>(0);
  RunLoop::main().post([token] { FAIL() << "ran on a replaced loop"; });
  RunLoop::main().postAfter(1, [token] { FAIL() << "ran on a replaced loop"; });
  RunLoop::resetMain(std::make_shared<ManualClock>());
  // A use count of 1 shows the reset destroyed both captured copies, not merely skipped them.
  EXPECT_EQ(token.use_count(), 1);
  RunLoop::main().advance(2);
}

// Another thread hands work back through main() while a test harness replaces the loop: the post must land
// somewhere alive (a replaced loop never runs it) instead of in a destroyed loop.
TEST_F(RunLoopTest, ReplacingTheMainLoopWhileAnotherThreadPostsIsSafe) {
  std::atomic<bool> stop{false};
  std::atomic<int> posts{0};
  std::thread poster([&] {
    while (!stop.load()) {
      RunLoop::main().post([] {});
      posts.fetch_add(1);
    }
  });
  // The poster keeps going until at least 1000 posts, so its calls overlap the 300 resets; the
  // test passes if nothing crashes and the last loop drains.
  for (int i = 0; i < 300; ++i) RunLoop::resetMain(std::make_shared<ManualClock>());
  while (posts.load() < 1000) std::this_thread::yield();
  stop = true;
  poster.join();
  RunLoop::main().runUntilIdle();
}

TEST_F(RunLoopTest, RunUntilRunsWhatAnotherThreadPosts) {
  auto& loop = RunLoop::main();
  std::atomic<bool> onLoopThread{false};
  bool done = false;
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    loop.post([&] {
      onLoopThread = loop.isLoopThread();
      // done can stay a plain bool because both the task and the predicate run on the loop thread.
      done = true;
    });
  });
  EXPECT_TRUE(loop.runUntil([&] { return done; }, 5));
  other.join();
  EXPECT_TRUE(onLoopThread);
  // A predicate that never holds makes runUntil return false once its limit passes.
  EXPECT_FALSE(loop.runUntil([] { return false; }, 0.02));
}

TEST_F(RunLoopTest, GlobalQueueDelayFollowsTheManualClockAndHandsBackToMain) {
  auto& loop = RunLoop::main();
  std::atomic<bool> workerRan{false};
  std::atomic<bool> onWorker{false};
  GlobalQueue::shared().postAfter(2, [&] {
    workerRan = true;
    onWorker = !RunLoop::main().isLoopThread();
    dispatchMain(record("back on main"));
  });
  TaskHandle cancelled = GlobalQueue::shared().postAfter(1, [&] { dispatchMain(record("cancelled")); });
  cancelled.cancel();

  // The global queue's delay is measured on the loop's manual clock: at 1.9 the worker has not
  // run, and at 2.0 it has.
  loop.advance(1.9);
  EXPECT_FALSE(workerRan);
  loop.advance(0.1);
  // Checked right after advance(0.1), so by the time advance returns, the worker task and its
  // dispatch back to main have both run.
  EXPECT_TRUE(workerRan);
  EXPECT_TRUE(onWorker);
  EXPECT_EQ(fired_, (Fired{{"back on main", 2}}));
}


// Both ends of a pipe, closed at the end of the test.
struct Pipe {
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    for (int fd : fds)
      if (fd >= 0) close(fd);
  }
  void write(const std::string& text) { EXPECT_EQ(::write(fds[1], text.data(), text.size()), ssize_t(text.size())); }
  // Reads at most 256 bytes per call; an empty string stands for end of input or a failed read,
  // which the end-of-input test relies on.
  std::string read() {
    char buffer[256];
    ssize_t n = ::read(fds[0], buffer, sizeof(buffer));
    return n > 0 ? std::string(buffer, n) : std::string();
  }
  // -1 marks an end already closed, so the destructor skips it; a test that closes an end itself
  // must set it to -1.
  int fds[2] = {-1, -1};
};

TEST_F(RunLoopTest, AWatchedDescriptorCallsBackOnTheLoopThreadUntilTheWatchGoes) {
  auto& loop = RunLoop::main();
  Pipe pipe;
  std::vector<std::string> got;
  bool onLoopThread = false;
  IoWatch watch = loop.watch(pipe.fds[0], kIoReadable, [&](unsigned events) {
    onLoopThread = loop.isLoopThread();
    if (events & kIoReadable) got.push_back(pipe.read());
  });
  ASSERT_TRUE(watch.active());
  loop.runUntilIdle();
  EXPECT_TRUE(got.empty()) << "nothing to read yet";

  // Writing from another thread makes the loop wake from its wait on the descriptor.
  std::thread writer([&] { pipe.write("one"); });
  EXPECT_TRUE(loop.runUntil([&] { return !got.empty(); }, 5));
  writer.join();
  EXPECT_TRUE(onLoopThread);
  pipe.write("two");
  loop.runUntilIdle();  // ready already: no waiting needed
  EXPECT_EQ(got, (std::vector<std::string>{"one", "two"}));

  // Once the watch is reset, the callback no longer runs, so "three" stays in the pipe for the
  // test to read itself.
  watch.reset();
  pipe.write("three");
  loop.runUntil([] { return false; }, 0.05);
  EXPECT_EQ(got.size(), 2u);
  EXPECT_EQ(pipe.read(), "three");
}

TEST_F(RunLoopTest, TheEndOfInputReachesAReader) {
  auto& loop = RunLoop::main();
  Pipe pipe;
  bool ended = false;
  // Closing the write end makes the read end readable with nothing to read, so an empty read marks
  // the end.
  IoWatch watch = loop.watch(pipe.fds[0], kIoReadable, [&](unsigned) { ended = pipe.read().empty(); });
  close(pipe.fds[1]);
  pipe.fds[1] = -1;
  EXPECT_TRUE(loop.runUntil([&] { return ended; }, 5));
}

TEST_F(RunLoopTest, ARegularFileCannotBeWatched) {
  // mkstemp fills in the XXXXXX in place; unlinking at once leaves only the open descriptor.
  char path[] = "/tmp/selvaro-loop-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  unlink(path);
  IoWatch watch = RunLoop::main().watch(fd, kIoReadable, [](unsigned) {});
  EXPECT_FALSE(watch.active());
  close(fd);
}

// A watch outliving its loop (a harness replaced the main loop under it) ends quietly.
TEST_F(RunLoopTest, AWatchOutlivingItsLoopEndsQuietly) {
  Pipe pipe;
  bool called = false;
  IoWatch watch = RunLoop::main().watch(pipe.fds[0], kIoReadable, [&](unsigned) { called = true; });
  RunLoop::resetMain(std::make_shared<ManualClock>());
  pipe.write("x");
  RunLoop::main().runUntil([] { return false; }, 0.02);
  // update and reset on a watch whose loop was replaced must do nothing, and the callback never
  // fires.
  watch.update(kIoReadable | kIoWritable);
  watch.reset();
  EXPECT_FALSE(called);
}

// The loop sleeps until there is work: a wake-up for each thing that happened, however long it waited.
struct WakeCase {
  const char* name;
  bool realClock;
  std::function<std::thread(RunLoop&, std::atomic<bool>&)> arrange;  // may start a thread, joined at the end
  // Upper bound on the wake-ups counted between arranging the case and the predicate holding.
  uint64_t maxWakeUps;
};

TEST(RunLoopSleepTest, TheLoopWakesOnlyForWork) {
  // The limits allow one wake-up for a post from another thread and two for each timer case,
  // however long the loop waits.
  const WakeCase kCases[] = {
      {"a post from another thread", false,
       [](RunLoop& loop, std::atomic<bool>& done) {
         return std::thread([&loop, &done] {
           std::this_thread::sleep_for(std::chrono::milliseconds(100));
           loop.post([&done] { done = true; });
         });
       },
       1},
      {"a timer on the real clock", true,
       [](RunLoop& loop, std::atomic<bool>& done) {
         loop.postAfter(0.1, [&done] { done = true; });
         return std::thread();
       },
       2},
      {"a timer of the global queue", true,
       [](RunLoop&, std::atomic<bool>& done) {
         GlobalQueue::shared().postAfter(0.1, [&done] { dispatchMain([&done] { done = true; }); });
         return std::thread();
       },
       2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<Clock> clock;
    if (c.realClock) {
      clock = std::make_shared<SystemClock>();
    } else {
      clock = std::make_shared<ManualClock>();
    }
    RunLoop::resetMain(clock);
    auto& loop = RunLoop::main();
    // A timer far off, so that the wait has a time-out to take from the clock; on the manual clock it never comes.
    loop.postAfter(3600, [] {});
    std::atomic<bool> done{false};
    uint64_t before = loop.wakeUps();
    std::thread other = c.arrange(loop, done);
    EXPECT_TRUE(loop.runUntil([&] { return done.load(); }, 10));
    EXPECT_LE(loop.wakeUps() - before, c.maxWakeUps);
    if (other.joinable()) other.join();
    // Waiting for the global queue keeps a task from this case dispatching to main after the next
    // case has replaced the loop.
    GlobalQueue::shared().waitIdle();
  }
  // This test has no fixture, so it restores a manual-clock loop itself for the tests after it.
  RunLoop::resetMain(std::make_shared<ManualClock>());
}

TEST(RunLoopSleepTest, BeforeSleepHooksRunAsTheLoopGoesToSleepUntilRemoved) {
  RunLoop::resetMain(std::make_shared<SystemClock>());
  auto& loop = RunLoop::main();
  // A hook that finds work posts it, and the loop does not go to sleep at all.
  bool done = false;
  int once = 0;
  uint64_t self = 0;
  // self is captured by reference and assigned once addBeforeSleep returns, so the hook reads its
  // own id when it runs.
  self = loop.addBeforeSleep([&] {
    ++once;
    loop.removeBeforeSleep(self);  // removing itself while it runs
    loop.post([&done] { done = true; });
  });
  int every = 0;
  uint64_t counting = loop.addBeforeSleep([&] { ++every; });
  uint64_t before = loop.wakeUps();
  EXPECT_TRUE(loop.runUntil([&] { return done; }, 5));
  // The hook posts work before the loop would sleep, so runUntil finishes without a single
  // wake-up.
  EXPECT_EQ(loop.wakeUps(), before);
  EXPECT_EQ(once, 1);
  EXPECT_GE(every, 1);

  loop.removeBeforeSleep(counting);
  int afterRemoval = every;
  // A tenth of a second of idling gives the removed hook chances to run; its count must stay put.
  loop.runUntil([] { return false; }, 0.1);
  EXPECT_EQ(every, afterRemoval);
  EXPECT_EQ(once, 1);
  RunLoop::resetMain(std::make_shared<ManualClock>());
}

TEST(RunLoopSleepTest, RunSleepsUntilQuitFromAnotherThread) {
  RunLoop::resetMain(std::make_shared<SystemClock>());
  auto& loop = RunLoop::main();
  std::thread other([&loop] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // quit from another thread ends run(), which is expected to take at most one wake-up.
    loop.quit();
  });
  uint64_t before = loop.wakeUps();
  loop.run();
  other.join();
  EXPECT_LE(loop.wakeUps() - before, 1u);
  RunLoop::resetMain(std::make_shared<ManualClock>());
}

}  // namespace
}  // namespace selvaro
