#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/loop/GlobalQueue.h"
#include "platform/loop/RunLoop.h"

namespace selvaro {
namespace {

class RunLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<ManualClock>();
    RunLoop::resetMain(clock_);
    start_ = clock_->now();
  }
  void TearDown() override { RunLoop::resetMain(std::make_shared<ManualClock>()); }

  // Records what ran and when, relative to the start of the test.
  std::function<void()> record(std::string label) {
    return [this, label] { fired_.emplace_back(label, RunLoop::main().now() - start_); };
  }

  std::shared_ptr<ManualClock> clock_;
  double start_ = 0;
  std::vector<std::pair<std::string, double>> fired_;
};

using Fired = std::vector<std::pair<std::string, double>>;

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
  loop.advance(4.9);
  EXPECT_TRUE(fired_.empty());
  loop.advance(0.1);
  EXPECT_EQ(fired_, (Fired{{"late", 10}}));
  EXPECT_LT(loop.nextTimerDue(), 0);
}

TEST_F(RunLoopTest, AdvanceInDecimalStepsReachesATimerDueAtTheirSum) {
  auto& loop = RunLoop::main();
  loop.postAfter(0.6, record("due"));
  loop.advance(0.3);
  EXPECT_TRUE(fired_.empty());
  loop.advance(0.3);  // 1000.3 + 0.3 falls a hair short of 1000 + 0.6 in binary
  ASSERT_EQ(fired_.size(), 1u);
  EXPECT_NEAR(fired_[0].second, 0.6, 1e-9);
}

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
  EXPECT_EQ(token.use_count(), 1);
  RunLoop::main().advance(2);
}

// A network thread delivers a reply through main() while a test harness replaces the loop: the post must land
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
      done = true;
    });
  });
  EXPECT_TRUE(loop.runUntil([&] { return done; }, 5));
  other.join();
  EXPECT_TRUE(onLoopThread);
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

  loop.advance(1.9);
  EXPECT_FALSE(workerRan);
  loop.advance(0.1);
  EXPECT_TRUE(workerRan);
  EXPECT_TRUE(onWorker);
  EXPECT_EQ(fired_, (Fired{{"back on main", 2}}));
}

}  // namespace
}  // namespace selvaro
