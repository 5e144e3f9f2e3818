#include <gmock/gmock.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "shell/FdLineSource.h"
#include "shell/ShellTestSupport.h"

namespace selvaro::testing {
namespace {

using ::testing::HasSubstr;

// Input from a pipe that a person (a thread here) writes to now and then, as at a terminal.
class ShellInputTest : public ShellTest {
 protected:
  ShellInputTest() { EXPECT_EQ(pipe(fds_), 0); }
  ~ShellInputTest() override {
    if (writer_.joinable()) writer_.join();
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }

  void type(const std::string& text) { EXPECT_EQ(write(fds_[1], text.data(), text.size()), ssize_t(text.size())); }
  void endInput() {
    close(fds_[1]);
    fds_[1] = -1;
  }
  static void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }

  // Runs a shell on the pipe while the writer types, and returns what it printed.
  std::string session(std::function<void()> writer) {
    writer_ = std::thread(std::move(writer));
    std::ostringstream out;
    Shell shell(out);
    FdLineSource source(fds_[0]);
    EXPECT_EQ(shell.run(source), 0);
    writer_.join();
    return out.str();
  }

  int fds_[2] = {-1, -1};
  std::thread writer_;
};

// Waiting for a person to type costs nothing: the loop sleeps until a line (or the end) arrives.
TEST_F(ShellInputTest, WaitingForInputWakesTheLoopOnlyWhenInputArrives) {
  auto& loop = RunLoop::main();
  uint64_t before = loop.wakeUps();
  std::string out = session([this] {
    pause();
    type("tap 下一步\n");
    pause();
    type("wa");  // half a line: the shell waits on for the rest
    pause();
    type("it 1\n");
    pause();
    endInput();
  });
  // Four arrivals over a quarter of a second; a loop that looked for input every few milliseconds wakes dozens
  // of times.
  EXPECT_LE(loop.wakeUps() - before, 5u);
  EXPECT_TRUE(inOrder(out, {"> tap 下一步\n== 详情 ==\n", "> wait 1\n"}));
}

// How many times the process's main thread, where the shell runs its loop, gave up the processor, as the kernel
// counts it.
uint64_t switchesOfTheMainThread() {
  uint64_t total = 0;
  std::ifstream status("/proc/self/task/" + std::to_string(getpid()) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
      total += std::stoull(line.substr(line.find(':') + 1));
  }
  return total;
}

// Not the loop's count but the kernel's: the loop's thread does not look around while the shell waits for a line.
TEST_F(ShellInputTest, TheShellSleepsWhileNoLineComes) {
  ASSERT_EQ(gettid(), getpid()) << "the shell runs on the main thread";
  uint64_t switches = 0;
  std::string out = session([&] {
    // The shell draws and begins to wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const uint64_t before = switchesOfTheMainThread();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    switches = switchesOfTheMainThread() - before;
    type("quit\n");
  });
  // A loop that looked at its input every 50 ms would have woken ten times; a busy machine may add a preemption.
  EXPECT_LE(switches, 3u);
  EXPECT_THAT(out, HasSubstr("> quit\n"));
}

// A reply or a task handed over by another thread while the shell waits for input runs then, not after the next
// line.
TEST_F(ShellInputTest, WorkPostedWhileWaitingForInputRunsAtOnce) {
  std::atomic<bool> ran{false};
  std::atomic<bool> ranBeforeTheLine{false};
  std::string out = session([&] {
    pause();
    RunLoop::main().post([&] { ran = true; });
    for (int i = 0; i < 500 && !ran.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ranBeforeTheLine = ran.load();
    type("quit\n");
  });
  EXPECT_TRUE(ranBeforeTheLine);
  EXPECT_THAT(out, HasSubstr("> quit\n"));
}

// While a command runs the loop (wait), the next line stays unread until the command is over.
TEST_F(ShellInputTest, ALineTypedDuringACommandWaitsForIt) {
  std::string out = session([this] {
    type("tap 稍后\nwait 5\ntap 下一步\n");
    endInput();
  });
  EXPECT_TRUE(inOrder(out, {"> tap 稍后\n", "> wait 5\n== 首页 ==\n时间到\n", "> tap 下一步\n== 详情 ==\n"}));
}

}  // namespace
}  // namespace selvaro::testing
