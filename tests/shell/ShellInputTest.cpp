#include <gmock/gmock.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/ui/ProgressHud.h"
#include "shell/FdLineSource.h"
#include "shell/ShellTestSupport.h"

namespace selvaro::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Input from a pipe that marks in the transcript where a drawing between commands steps aside from the line being
// typed, and where that line comes back.
class MarkedSource : public FdLineSource {
 public:
  MarkedSource(int fd, std::ostream& out) : FdLineSource(fd), out_(out) {}
  void stepAside() override { out_ << "[aside]\n"; }
  void stepBack() override { out_ << "[back]\n"; }

 private:
  std::ostream& out_;
};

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
  // Changes the app from the main loop, as a reply landing would, while the shell waits for a line.
  static void meanwhile(std::function<void()> change) {
    RunLoop::main().post(std::move(change));
    pause();
  }
  static std::shared_ptr<ViewController> home() {
    auto root = Application::shared().keyWindow()->rootViewController();
    return root->childForAppearance() ? root->childForAppearance() : root;
  }

  // Runs a shell on the pipe while the writer types, and returns what it printed.
  std::string session(std::function<void()> writer) {
    writer_ = std::thread(std::move(writer));
    std::ostringstream out;
    Shell shell(out);
    MarkedSource source(fds_[0], out);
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

// A person reads a number off the screen and types it; when a drawing that renumbers comes in the middle, the number
// is not acted on but asked again. What keeps its number, and a line typed wholly after the drawing, acts.
TEST_F(ShellInputTest, ANumberTypedAcrossADrawingThatRenumberedIsAskedAgain) {
  auto update = [] { AlertView::create("新版本", "", {}, "以后", {"更新"})->show(); };
  std::string out = session([&] {
    pause();
    // Only a text comes: #3 stays [稍后].
    type("tap #");
    meanwhile([] { home()->view()->addSubview(std::make_shared<Label>("新消息")); });
    type("3\n");
    pause();
    // An alert comes: #2 was [提示] and is now its second button.
    type("tap #");
    meanwhile(update);
    type("2\n");
    pause();
    type("tap #2\n");
    pause();
    // A bare number means the same #n.
    type("tap ");
    meanwhile(update);
    type("1\n");
    pause();
    type("alert 以后\n");
    pause();
    // The screen the number was on goes.
    type("tap #");
    meanwhile([] { home()->navigationController()->pushViewController(std::make_shared<DetailScreen>(), false); });
    type("3\n");
    pause();
    endInput();
  });
  EXPECT_TRUE(
      inOrder(out, {"[aside]\n", "新消息\n", "[back]\n> tap #3\n(screen unchanged)\n", "[aside]\n", "#2 [更新]\n",
                    "[back]\n> tap #2\n"
                    "the numbers changed while you typed: #2 is now [更新]; type it again\n> tap #2\n== 首页 ==\n",
                    "[back]\n> tap 1\nthe numbers changed while you typed: #1 is now [以后]; type it again\n"
                    "> alert 以后\n",
                    "[back]\n> tap #3\nthe numbers changed while you typed: #3 is not on the screen now; type it "
                    "again\n"}));
  EXPECT_THAT(out, Not(HasSubstr("> tap 1\n== ")));
}

// Across a drawing, a number names the element it was drawn beside, with the words it was drawn with: the same words
// on another element, or other words on the same element, are asked again. A finger typed with no element at all
// gets its usual answer, and a line begun after the drawing acts on what it shows.
TEST_F(ShellInputTest, ANumberTypedAcrossADrawingNamesWhatWasDrawn) {
  auto button = [](const std::string& title) {
    for (const auto& v : home()->view()->subviews())
      if (auto b = std::dynamic_pointer_cast<Button>(v); b && b->title() == title) return b;
    return std::shared_ptr<Button>();
  };
  std::string out = session([&] {
    pause();
    type("tap #");
    meanwhile([&] {
      button("稍后")->removeFromSuperview();
      home()->view()->addSubview(std::make_shared<Button>("稍后"));
      home()->view()->addSubview(std::make_shared<Label>("新消息"));
    });
    type("3\n");
    pause();
    type("tap #");
    meanwhile([&] { button("提示")->setTitle("提醒"); });
    type("2\n");
    pause();
    type("tap");
    meanwhile([] { home()->view()->addSubview(std::make_shared<Label>("又一条")); });
    type("\n");
    pause();
    // Nothing was being typed when #1 changed: the line is typed over what is in sight.
    meanwhile([] { home()->view()->insertSubview(std::make_shared<Button>("新"), 1); });
    type("tap #1\n");
    pause();
    endInput();
  });
  EXPECT_TRUE(inOrder(
      out, {"新消息\n", "[back]\n> tap #3\nthe numbers changed while you typed: #3 is now [稍后]; type it again\n",
            "#2 [提醒]\n", "[back]\n> tap #2\nthe numbers changed while you typed: #2 is now [提醒]; type it again\n",
            "又一条\n", "[back]\n> tap\nerror: usage: tap <text|#n>\n", "#1 [新]\n",
            "[back]\n> tap #1\n(screen unchanged)\n"}))
      << out;
}

// A text drawn below #1 that begins the way a number is drawn ("#1 号线") is no number: #1 is read from its own
// line, so a change to that text alone leaves a number typed across it to act.
TEST_F(ShellInputTest, ATextThatBeginsLikeANumberIsNotReadAsThatNumber) {
  auto note = std::make_shared<Label>("#1 号线");
  home()->view()->addSubview(note);
  std::string out = session([&] {
    pause();
    type("tap #");
    meanwhile([note] { note->setText("#1 二号线"); });
    type("1\n");
    pause();
    endInput();
  });
  EXPECT_TRUE(inOrder(out, {"#1 [下一步]\n", "#1 号线\n", "#1 二号线\n", "[back]\n> tap #1\n== 详情 ==\n"})) << out;
}

// A drawing between commands is written only when it shows something: in the background a prompt that came and
// went, or a reply that changed the app, is nothing a person sees.
TEST_F(ShellInputTest, NothingIsWrittenBetweenCommandsWhenNothingIsSeen) {
  std::string out = session([&] {
    type("background\n");
    pause();
    meanwhile([] {
      auto hud = ProgressHud::showOn(*Application::shared().keyWindow(), ProgressHud::Mode::Text, false);
      hud->setLabelText("已保存");
      hud->hide(false);
    });
    meanwhile([] { home()->view()->addSubview(std::make_shared<Label>("新消息")); });
    type("foreground\n");
    pause();
    endInput();
  });
  EXPECT_TRUE(inOrder(out, {"> background\n", "== home screen ==\n", "> foreground\n", "新消息\n"}));
  EXPECT_THAT(out, Not(HasSubstr("[aside]"))) << out;
}

}  // namespace
}  // namespace selvaro::testing
