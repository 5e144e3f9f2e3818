// The moment after a command on the real clock, with the app's requests watched as the program watches them: the
// replies to what the command asked, and what they set going, belong to its drawing; what the app gave up on holds
// the drawing back for nothing. Times are kept short; an elapsed time is asserted only as a bound far from the
// longest wait.

#include <gmock/gmock.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ShellTestSupport.h"
#include "net/HttpTransport.h"
#include "platform/loop/Clock.h"
#include "platform/loop/TaskHandle.h"
#include "shell/FdLineSource.h"
#include "shell/WatchedTransport.h"

namespace selvaro::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

HttpRequest get(const std::string& url) {
  HttpRequest request;
  request.url = url;
  return request;
}

// A screen with one status line and a button for each way a command may leave the app waiting.
class WaitingScreen : public ViewController {
 public:
  WaitingScreen() { setTitle("等候"); }

  void viewDidLoad() override {
    status = std::make_shared<Label>("10");
    view()->addSubview(status);
    addButton("请求", [this] {
      request_ = HttpTransport::shared()->send(get("http://server.test/a"), [this](HttpResponse) {
        status->setText("已到");
        if (followUp > 0) then_ = RunLoop::main().postAfter(followUp, [this] { status->setText("已完成"); });
      });
    });
    addButton("放弃", [this] {
      // The request and its time-out are given up on at once.
      HttpTransport::shared()->send(get("http://server.test/b"), [this](HttpResponse) { status->setText("错"); });
      RunLoop::main().postAfter(1.0, [this] { status->setText("超时"); }).cancel();
      status->setText("已放弃");
    });
  }

  std::shared_ptr<Label> status;
  double followUp = 0;  // seconds from the reply to what it sets going

 private:
  void addButton(const std::string& title, std::function<void()> action) {
    auto button = std::make_shared<Button>(title);
    button->addTarget(weak_from_this(), std::move(action));
    view()->addSubview(button);
  }
  std::unique_ptr<HttpRequestHandle> request_;
  ScopedTask then_;
};

class WaitingAppDelegate : public ApplicationDelegate {
 public:
  explicit WaitingAppDelegate(std::shared_ptr<WaitingScreen> screen) : screen_(std::move(screen)) {}
  bool didFinishLaunchingWithOptions(const Value&) override {
    auto window = Application::shared().keyWindow();
    window->setRootViewController(ViewController::create<NavigationController>(screen_));
    window->makeKeyAndVisible();
    return true;
  }

 private:
  std::shared_ptr<WaitingScreen> screen_;
};

class RealClockWatchedShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunLoop::resetMain(std::make_shared<SystemClock>());
    transport_ = WatchedTransport::watchShared();
    screen_ = std::make_shared<WaitingScreen>();
    Application::shared().launch(std::make_shared<WaitingAppDelegate>(screen_), Value::object());
    RunLoop::main().runUntilIdle();
  }
  void TearDown() override {
    for (auto& t : others_) t.join();
  }

  // From another thread, as a server or a device would: after `seconds`, or after the index-th request was sent.
  void later(double seconds, std::function<void()> what) {
    others_.emplace_back([seconds, what = std::move(what)] {
      std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
      what();
    });
  }
  void answerAfter(size_t index, double seconds) {
    others_.emplace_back([this, index, seconds] {
      for (int i = 0; i < 2000 && harness_.fake().requestCount() <= index; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
      harness_.fake().respond(index, {200, "application/json", "{}", ""});
    });
  }
  void setStatusLater(double seconds, const std::string& text) {
    auto status = screen_->status;
    later(seconds, [status, text] { RunLoop::main().post([status, text] { status->setText(text); }); });
  }

  std::string run(LineSource& source) {
    std::ostringstream out;
    Shell shell(out, {.transport = transport_});
    EXPECT_EQ(shell.run(source), 0);
    return out.str();
  }
  std::string runScript(const std::string& script) {
    std::istringstream in(script);
    StreamLineSource source(in);
    return run(source);
  }

  AppHarness harness_;
  std::shared_ptr<WatchedTransport> transport_;
  std::shared_ptr<WaitingScreen> screen_;
  std::vector<std::thread> others_;
};

// What follows the echo of the command up to the end: its drawing, and nothing of the script comes after it.
std::string drawingOf(const std::string& out, const std::string& command) {
  const size_t at = out.find("> " + command + "\n");
  return at == std::string::npos ? "(no " + command + ")" : out.substr(at + command.size() + 3);
}

TEST_F(RealClockWatchedShellTest, AReplyToTheCommandAndWhatItSetsGoingAreInItsDrawing) {
  struct Case {
    const char* name;
    double answeredAfter;
    double followUp;
    std::string shown;
  };
  const Case kCases[] = {
      {"a reply that changes the screen", 0.2, 0, "已到"},
      // Later than the moment after the command, but the reply starts a new one.
      {"a late reply, then a short timer it sets", 1.2, 0.5, "已完成"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    screen_->status->setText("10");
    screen_->followUp = c.followUp;
    const size_t index = harness_.fake().requestCount();
    answerAfter(index, c.answeredAfter);
    const std::string drawing = drawingOf(runScript("tap 请求\n"), "tap 请求");
    EXPECT_TRUE(inOrder(drawing, {"== 等候 ==\n", c.shown + "\n"}));
    EXPECT_EQ(drawing.find("== 等候 =="), drawing.rfind("== 等候 ==")) << "drawn once: " << drawing;
  }
}

TEST_F(RealClockWatchedShellTest, WhatTheAppGaveUpOnDoesNotHoldTheDrawing) {
  // Whatever comes later is drawn later, not with the command: a shell still held by what was given up on would
  // show it.
  setStatusLater(0.6, "迟到");
  const auto start = std::chrono::steady_clock::now();
  const std::string drawing = drawingOf(runScript("tap 放弃\n"), "tap 放弃");
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(elapsed, 2.0) << "waited for a released request";
  EXPECT_THAT(drawing, HasSubstr("== 等候 ==\n已放弃\n"));
  EXPECT_THAT(drawing, Not(HasSubstr("迟到")));
}

// A script's lines were all written before any drawing: a number in one is never asked again for a drawing between
// commands. Here the first button goes while a comment is taken, so #1 is [放弃] when the next line acts.
TEST_F(RealClockWatchedShellTest, AScriptsNumberActsOnWhatIsDrawnWhenItRuns) {
  class Script : public LineSource {
   public:
    explicit Script(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    std::optional<std::string> next() override {
      if (at_ == lines_.size()) return std::nullopt;
      if (at_ == 0) RunLoop::main().post(goes);
      return lines_[at_++];
    }
    bool echoes() const override { return true; }
    std::function<void()> goes;

   private:
    std::vector<std::string> lines_;
    size_t at_ = 0;
  } script({"# the first button goes", "tap #1"});
  script.goes = [screen = screen_] { screen->view()->subviews()[1]->removeFromSuperview(); };
  const std::string out = run(script);
  EXPECT_TRUE(inOrder(out, {"== 等候 ==\n10\n#1 [放弃]\n", "> tap #1\n== 等候 ==\n已放弃\n"})) << out;
}

// A countdown's tick changes only a number, here by one digit: it waits for the next drawing.
TEST_F(RealClockWatchedShellTest, ANumberThatMovesAloneIsNotDrawnBetweenCommands) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  setStatusLater(0.3, "9");
  later(0.6, [fd = fds[1]] {
    const std::string line = "show\n";
    EXPECT_EQ(write(fd, line.data(), line.size()), ssize_t(line.size()));
    close(fd);
  });
  FdLineSource source(fds[0]);
  const std::string out = run(source);
  close(fds[0]);
  const std::string before = out.substr(0, out.find("> show"));
  EXPECT_TRUE(before.starts_with("== 等候 ==\n10\n")) << out;
  EXPECT_EQ(before.find("== 等候 =="), before.rfind("== 等候 ==")) << "drawn between commands: " << out;
  EXPECT_THAT(out, HasSubstr("> show\n== 等候 ==\n9\n"));
}

}  // namespace
}  // namespace selvaro::testing
