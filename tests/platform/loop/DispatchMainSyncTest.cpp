// Synchronous dispatch to the main loop: another thread waits until the loop has run its task, even while the
// loop itself waits for the global queue; on the loop thread the task runs at once.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/loop/GlobalQueue.h"
#include "platform/loop/RunLoop.h"

namespace selvaro {
namespace {

class DispatchMainSyncTest : public ::testing::Test {
 protected:
  void SetUp() override { RunLoop::resetMain(std::make_shared<ManualClock>()); }
  void TearDown() override { RunLoop::resetMain(std::make_shared<ManualClock>()); }
};

TEST_F(DispatchMainSyncTest, OnTheLoopThreadItRunsAtOnce) {
  std::vector<int> order;
  dispatchMain([&] { order.push_back(2); });
  dispatchMainSync([&] { order.push_back(1); });
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(DispatchMainSyncTest, AnotherThreadReturnsOnlyAfterTheLoopRanTheTask) {
  std::atomic<bool> ranOnLoop{false};
  std::atomic<bool> returned{false};
  bool seenBeforeReturn = false;
  std::thread other([&] {
    dispatchMainSync([&] { ranOnLoop = RunLoop::main().isLoopThread(); });
    seenBeforeReturn = ranOnLoop.load();
    returned = true;
    RunLoop::main().post([] {});  // the loop sleeps until told to look again
  });
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return returned.load(); }, 10));
  other.join();
  EXPECT_TRUE(seenBeforeReturn);
}

TEST_F(DispatchMainSyncTest, AGlobalQueueTaskWaitingForTheLoopDoesNotStallRunUntilIdle) {
  // The loop waits for the queue to go idle while the queue's task waits for the loop: both must finish.
  std::atomic<int> redraws{0};
  GlobalQueue::shared().post([&] {
    for (int i = 0; i < 3; ++i) dispatchMainSync([&] { ++redraws; });
  });
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(redraws.load(), 3);
}

TEST_F(DispatchMainSyncTest, APostToAReplacedLoopIsReleasedAtOnce) {
  // A thread that took the loop just before a reset posts to the old one: its task will never run, so it must be
  // released at once, or a synchronous dispatch would wait for ever.
  RunLoop& old = RunLoop::main();
  RunLoop::resetMain(std::make_shared<ManualClock>());
  auto alive = std::make_shared<int>(0);
  std::weak_ptr<int> watch = alive;
  bool ran = false;
  old.post([alive = std::move(alive), &ran] { ran = true; });
  EXPECT_TRUE(watch.expired());
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace selvaro
