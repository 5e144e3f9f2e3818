#include <gmock/gmock.h>
#include <unistd.h>

#include <sys/ioctl.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "platform/ui/ProgressHud.h"
#include "shell/EditLineSource.h"
#include "shell/FdLineSource.h"
#include "shell/ShellTestSupport.h"
#include "support/PseudoTerminal.h"

namespace selvaro::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// What the shell did with its input, for the typing thread to wait on.
class Marks {
 public:
  void add(const std::string& what) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++counts_[what];
    }
    changed_.notify_all();
  }
  // The next mark of the kind, past those waited for before; false when none comes in a long time.
  bool next(const std::string& what) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::seconds(60), [&] { return counts_[what] > seen_[what]; })) return false;
    ++seen_[what];
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, int> counts_;
  std::map<std::string, int> seen_;
};

// Input from a pipe that marks in the transcript where a drawing between commands steps aside from the line being
// typed, and where that line comes back; each time the shell begins to wait for a line is marked too. Typed by hand,
// it stands for a terminal.
class MarkedSource : public FdLineSource {
 public:
  MarkedSource(int fd, std::ostream& out, Marks& marks, bool byHand)
      : FdLineSource(fd), out_(out), marks_(marks), byHand_(byHand) {}
  void begin() override { marks_.add("prompt"); }
  void stepAside() override { out_ << "[aside]\n"; }
  void stepBack() override {
    out_ << "[back]\n";
    marks_.add("drawn");
  }
  bool typedByHand() const override { return byHand_; }

 private:
  std::ostream& out_;
  Marks& marks_;
  bool byHand_;
};

// Keys from a pipe as a line editor takes them: a DEL takes the last one back.
class EditedSource : public LineSource {
 public:
  EditedSource(int fd, Marks& marks) : fd_(fd), marks_(marks) {}
  std::optional<std::string> next() override {
    while (!hasLine()) readAvailable();
    if (lines_.empty()) return std::nullopt;
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
  }
  bool echoes() const override { return true; }
  int descriptor() const override { return fd_; }
  void begin() override { marks_.add("prompt"); }
  void readAvailable() override {
    char keys[256];
    const ssize_t n = read(fd_, keys, sizeof keys);
    ended_ = n <= 0;
    for (ssize_t i = 0; i < n; ++i) {
      if (keys[i] == '\x7f') {
        if (!typed_.empty()) typed_.pop_back();
      } else if (keys[i] == '\n') {
        lines_.push_back(std::exchange(typed_, ""));
      } else {
        typed_ += keys[i];
      }
    }
    erased_ = n > 0 && typed_.empty();
  }
  bool hasLine() const override { return ended_ || !lines_.empty(); }
  // Marks when the shell has seen a line erased to nothing.
  bool typing() const override {
    int pending = 0;
    const bool typing = !typed_.empty() || (ioctl(fd_, FIONREAD, &pending) == 0 && pending > 0);
    if (!typing && std::exchange(erased_, false)) marks_.add("erased");
    return typing;
  }
  void stepBack() override { marks_.add("drawn"); }

 private:
  int fd_;
  Marks& marks_;
  std::string typed_;
  std::deque<std::string> lines_;
  bool ended_ = false;
  mutable bool erased_ = false;
};

// Input from a pipe that a person (a thread here) writes to now and then, as at a terminal.
class ShellInputTest : public ShellTest {
 protected:
  ShellInputTest() { freshInput(); }
  ~ShellInputTest() override {
    if (writer_.joinable()) writer_.join();
    closeInput();
  }
  void closeInput() {
    for (int& fd : fds_) {
      if (fd >= 0) close(fd);
      fd = -1;
    }
  }
  // A new pipe, for a session of its own.
  void freshInput() {
    closeInput();
    EXPECT_EQ(pipe(fds_), 0);
    marks_ = std::make_unique<Marks>();
  }

  void type(const std::string& text) { EXPECT_EQ(write(fds_[1], text.data(), text.size()), ssize_t(text.size())); }
  void endInput() {
    close(fds_[1]);
    fds_[1] = -1;
  }
  static void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }
  // Until the shell has drawn and waits for the next line.
  void prompt() { ASSERT_TRUE(marks_->next("prompt")); }
  // Changes the app from the main loop, as a reply landing would, while the shell waits for a line; returns once the
  // change has run.
  void meanwhile(std::function<void()> change) {
    RunLoop::main().post(std::move(change));
    RunLoop::main().post([this] { marks_->add("ran"); });
    ASSERT_TRUE(marks_->next("ran"));
  }
  // The same, for a change the shell draws: returns once the line being typed is back below the drawing.
  void drawnMeanwhile(std::function<void()> change) {
    RunLoop::main().post(std::move(change));
    ASSERT_TRUE(marks_->next("drawn"));
  }
  static std::shared_ptr<ViewController> home() {
    auto root = Application::shared().keyWindow()->rootViewController();
    return root->childForAppearance() ? root->childForAppearance() : root;
  }

  // Runs a shell on the pipe while the writer types, and returns what it printed.
  std::string session(std::function<void()> writer, bool byHand = false) {
    std::ostringstream out;
    MarkedSource source(fds_[0], out, *marks_, byHand);
    return session(source, out, std::move(writer));
  }
  std::string session(LineSource& source, std::ostringstream& out, std::function<void()> writer) {
    writer_ = std::thread(std::move(writer));
    Shell shell(out);
    EXPECT_EQ(shell.run(source), 0);
    writer_.join();
    return out.str();
  }

  int fds_[2] = {-1, -1};
  std::thread writer_;
  std::unique_ptr<Marks> marks_;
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
// is not acted on but asked again, in every command that names an element by it; a later drawing that only adds a
// text does not make it good. What keeps its number, and a line typed wholly after the drawing, acts.
TEST_F(ShellInputTest, ANumberTypedAcrossADrawingThatRenumberedIsAskedAgain) {
  auto update = [] { AlertView::create("新版本", "", {}, "以后", {"更新"})->show(); };
  std::string out = session([&] {
    prompt();
    // Only a text comes: #3 stays [稍后].
    type("tap #");
    drawnMeanwhile([] { home()->view()->addSubview(std::make_shared<Label>("新消息")); });
    type("3\n");
    prompt();
    // An alert comes: #2 was [提示] and is now its second button.
    type("tap #");
    drawnMeanwhile(update);
    type("2\n");
    prompt();
    type("tap #2\n");
    prompt();
    // A bare number means the same #n.
    type("tap ");
    drawnMeanwhile(update);
    type("1\n");
    prompt();
    type("alert 以后\n");
    prompt();
    // The renumbering drawing, then one with a text only.
    type("tap #");
    drawnMeanwhile(update);
    drawnMeanwhile([] { home()->view()->addSubview(std::make_shared<Label>("又一条")); });
    type("2\n");
    prompt();
    type("alert 以后\n");
    prompt();
    // The number of a swipe's view.
    type("swipe left #");
    drawnMeanwhile(update);
    type("2\n");
    prompt();
    type("alert 以后\n");
    prompt();
    // The screen the number was on goes.
    type("tap #");
    drawnMeanwhile([] { home()->navigationController()->pushViewController(std::make_shared<DetailScreen>(), false); });
    type("3\n");
    prompt();
    endInput();
  });
  EXPECT_TRUE(inOrder(out, {"[aside]\n", "新消息\n", "[back]\n> tap #3\n(screen unchanged)\n",
                            "[aside]\n", "#2 [更新]\n", "[back]\n> tap #2\n"
                            "the numbers changed while you typed: #2 is now [更新]; type it again\n> tap #2\n== 首页 ==\n",
                            "[back]\n> tap 1\nthe numbers changed while you typed: #1 is now [以后]; type it again\n"
                            "> alert 以后\n",
                            "又一条\n", "[back]\n> tap #2\nthe numbers changed while you typed: #2 is now [更新]; type it again\n"
                            "> alert 以后\n",
                            "[back]\n> swipe left #2\nthe numbers changed while you typed: #2 is now [更新]; type it again\n"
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
    prompt();
    type("tap #");
    drawnMeanwhile([&] {
      button("稍后")->removeFromSuperview();
      home()->view()->addSubview(std::make_shared<Button>("稍后"));
      home()->view()->addSubview(std::make_shared<Label>("新消息"));
    });
    type("3\n");
    prompt();
    type("tap #");
    drawnMeanwhile([&] { button("提示")->setTitle("提醒"); });
    type("2\n");
    prompt();
    type("tap");
    drawnMeanwhile([] { home()->view()->addSubview(std::make_shared<Label>("又一条")); });
    type("\n");
    prompt();
    // Nothing was being typed when #1 changed: the line is typed over what is in sight.
    drawnMeanwhile([] { home()->view()->insertSubview(std::make_shared<Button>("新"), 1); });
    type("tap #1\n");
    prompt();
    endInput();
  });
  EXPECT_TRUE(inOrder(
      out, {"新消息\n", "[back]\n> tap #3\nthe numbers changed while you typed: #3 is now [稍后]; type it again\n",
            "#2 [提醒]\n", "[back]\n> tap #2\nthe numbers changed while you typed: #2 is now [提醒]; type it again\n",
            "又一条\n", "[back]\n> tap\nerror: usage: tap <text|#n>\n", "#1 [新]\n",
            "[back]\n> tap #1\n(screen unchanged)\n"}))
      << out;
}

// A line typed to nothing begins again: what follows is typed over the drawing in sight.
TEST_F(ShellInputTest, ALineErasedToNothingIsTypedOverTheDrawingInSight) {
  std::ostringstream out;
  EditedSource source(fds_[0], *marks_);
  session(source, out, [&] {
    prompt();
    type("tap #");
    drawnMeanwhile([] { AlertView::create("新版本", "", {}, "以后", {"更新"})->show(); });
    type("\x7f\x7f\x7f\x7f\x7f");
    EXPECT_TRUE(marks_->next("erased"));
    type("tap #2\n");
    endInput();
  });
  EXPECT_TRUE(inOrder(out.str(), {"#2 [更新]\n", "> tap #2\n== 首页 ==\n"})) << out.str();
  EXPECT_THAT(out.str(), Not(HasSubstr("the numbers changed"))) << out.str();
}

// At a terminal, keys typed while a command runs come before its drawing: a number in them is asked again when that
// drawing renumbered what was in sight, each line typed ahead, however many. A line typed after the drawing acts, as
// does one whose number the drawing kept; from a pipe, written ahead by nature, every line acts as it comes.
TEST_F(ShellInputTest, ANumberTypedAheadOfACommandsDrawingIsAskedAgainAtATerminal) {
  struct Case {
    const char* name;
    bool byHand;
    std::vector<std::string> writes;  // each after the shell has drawn and waits for a line
    std::string transcript;
  };
  const std::string kHome = "== 首页 ==\n欢迎\n#1 [下一步]\n#2 [提示]\n#3 [稍后]\n";
  const std::string kDetail = "== 详情 ==\n#1 [首页]\n详情内容\n";
  const std::string kAskedAgain = "the numbers changed while you typed: #1 is now [首页]; type it again\n";
  const Case kCases[] = {
      {"typed ahead",
       true,
       {"tap 下一步\ntap #1\ntap 1\n"},
       kHome + "> tap 下一步\n" + kDetail + "> tap #1\n" + kAskedAgain + "> tap 1\n" + kAskedAgain},
      {"typed after the drawing",
       true,
       {"tap 下一步\n", "tap #1\n"},
       kHome + "> tap 下一步\n" + kDetail + "> tap #1\n" + kHome},
      {"the drawing kept the number",
       true,
       {"tap 稍后\ntap #1\n"},
       kHome + "> tap 稍后\n(screen unchanged)\n> tap #1\n" + kDetail},
      {"from a pipe", false, {"tap 下一步\ntap #1\n"}, kHome + "> tap 下一步\n" + kDetail + "> tap #1\n" + kHome},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    freshInput();
    home()->navigationController()->popToRootViewControllerAnimated(false);
    RunLoop::main().runUntilIdle();
    auto writer = [&] {
      for (const auto& keys : c.writes) {
        if (c.byHand) prompt();
        type(keys);
      }
      endInput();
    };
    std::ostringstream out;
    FdLineSource pipe(fds_[0]);
    EXPECT_EQ(c.byHand ? session(writer, true) : session(pipe, out, writer), c.transcript);
  }
}

// What is typed ahead while a command runs is typed over what was in sight when its line was ended: a drawing that came
// while that line was typed counts.
TEST_F(ShellInputTest, ALineTypedAheadIsTypedOverWhatWasInSightWhenTheLineBeforeEnded) {
  std::string out = session(
      [&] {
        prompt();
        type("sho");
        drawnMeanwhile([] { home()->view()->insertSubview(std::make_shared<Button>("新"), 1); });
        type("w\ntap #2\n");
        endInput();
      },
      true);
  EXPECT_TRUE(inOrder(out, {"#2 [下一步]\n", "[back]\n> show\n", "> tap #2\n== 详情 ==\n"})) << out;
}

// The same at a real terminal: the rest of what was typed in one go waits while the first line runs.
TEST_F(ShellInputTest, AtATerminalANumberTypedAheadOfARenumberingDrawingIsAskedAgain) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ready());
  terminal.start([] {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    Shell shell(std::cout);
    EditLineSource source("selvaro> ");
    return shell.run(source);
  });
  ASSERT_TRUE(terminal.waitFor("selvaro> ")) << terminal.screen();
  terminal.type("tap 下一步\rtap #1\r");
  ASSERT_TRUE(terminal.waitFor("the numbers changed while you typed: #1 is now [首页]; type it again"))
      << terminal.screen();
  ASSERT_TRUE(terminal.waitFor("selvaro> ")) << terminal.screen();
  terminal.type("\x04");
  EXPECT_EQ(terminal.wait("\x04"), 0) << terminal.screen();
}

// A text drawn below #1 that begins the way a number is drawn ("#1 号线") is no number: #1 is read from its own
// line, so a change to that text alone leaves a number typed across it to act.
TEST_F(ShellInputTest, ATextThatBeginsLikeANumberIsNotReadAsThatNumber) {
  auto note = std::make_shared<Label>("#1 号线");
  home()->view()->addSubview(note);
  std::string out = session([&] {
    prompt();
    type("tap #");
    drawnMeanwhile([note] { note->setText("#1 二号线"); });
    type("1\n");
    prompt();
    endInput();
  });
  EXPECT_TRUE(inOrder(out, {"#1 [下一步]\n", "#1 号线\n", "#1 二号线\n", "[back]\n> tap #1\n== 详情 ==\n"})) << out;
}

// A drawing between commands is written only when it shows something: in the background a prompt that came and
// went, or a reply that changed the app, is nothing a person sees.
TEST_F(ShellInputTest, NothingIsWrittenBetweenCommandsWhenNothingIsSeen) {
  std::string out = session([&] {
    prompt();
    type("background\n");
    prompt();
    meanwhile([] {
      auto hud = ProgressHud::showOn(*Application::shared().keyWindow(), ProgressHud::Mode::Text, false);
      hud->setLabelText("已保存");
      hud->hide(false);
    });
    meanwhile([] { home()->view()->addSubview(std::make_shared<Label>("新消息")); });
    type("foreground\n");
    endInput();
  });
  EXPECT_TRUE(inOrder(out, {"> background\n", "== home screen ==\n", "> foreground\n", "新消息\n"}));
  EXPECT_THAT(out, Not(HasSubstr("[aside]"))) << out;
}

}  // namespace
}  // namespace selvaro::testing
