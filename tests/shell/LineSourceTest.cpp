#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/EditLineSource.h"
#include "shell/FdLineSource.h"

namespace selvaro {
namespace {

using Lines = std::vector<std::optional<std::string>>;

Lines readAll(LineSource& source) {
  Lines lines;
  for (;;) {
    auto line = source.next();
    lines.push_back(line);
    if (!line) return lines;
  }
}

TEST(FdLineSourceTest, LinesComeWholeHoweverTheyWereWritten) {
  struct Case {
    const char* name;
    std::vector<std::string> writes;
    Lines lines;
  };
  const Case kCases[] = {
      {"one write, many lines", {"tap 下一步\nwait 1\n"}, {"tap 下一步", "wait 1", std::nullopt}},
      {"a line split across writes", {"ta", "p 下", "一步\n"}, {"tap 下一步", std::nullopt}},
      {"terminal line ends", {"a\r\n\r\nb\n"}, {"a", "", "b", std::nullopt}},
      {"a last line without its end", {"a\nlast"}, {"a", "last", std::nullopt}},
      {"nothing at all", {}, {std::nullopt}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FdLineSource source(fds[0]);
    EXPECT_EQ(source.descriptor(), fds[0]);
    EXPECT_TRUE(source.echoes());
    EXPECT_FALSE(source.hasLine());
    // As the loop drives it: one read each time the pipe is readable, a line once one is whole.
    for (const auto& text : c.writes) {
      ASSERT_EQ(write(fds[1], text.data(), text.size()), ssize_t(text.size()));
      source.readAvailable();
    }
    close(fds[1]);
    while (!source.hasLine()) source.readAvailable();
    EXPECT_EQ(readAll(source), c.lines);
    close(fds[0]);
  }
}

TEST(FdLineSourceTest, AFileIsReadWithoutWaiting) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fputs("tap 稍后\nquit", file);
  std::fflush(file);
  std::rewind(file);
  FdLineSource source(fileno(file));
  EXPECT_EQ(source.descriptor(), -1);  // the loop cannot wait on a file, and need not
  EXPECT_EQ(readAll(source), (Lines{"tap 稍后", "quit", std::nullopt}));
  std::fclose(file);
}

// A terminal for a child process that reads lines as the shell does: the test types at the other end and reads the
// screen.
class Terminal {
 public:
  Terminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    name_ = ptsname(master_);
    // Held open here too, so that the terminal's settings can be read after the child is gone.
    slave_ = open(name_.c_str(), O_RDWR | O_NOCTTY);
  }
  ~Terminal() {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool ready() const { return slave_ >= 0; }

  // Runs body in a child whose standard input and output are this terminal; it exits with body's code.
  void start(const std::function<int()>& body) {
    std::fflush(nullptr);  // nothing buffered here is written twice
    child_ = fork();
    if (child_ != 0) return;
    setsid();
    int tty = open(name_.c_str(), O_RDWR);
    dup2(tty, STDIN_FILENO);
    dup2(tty, STDOUT_FILENO);
    std::_Exit(body());
  }
  void type(const std::string& keys) { EXPECT_EQ(write(master_, keys.data(), keys.size()), ssize_t(keys.size())); }
  // Reads the screen until it shows text after what was read before (true), or the time-out passes.
  bool waitFor(const std::string& text, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (screen_.find(text, seen_) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) return false;
      readFor(20);
    }
    seen_ = screen_.find(text, seen_) + text.size();
    return true;
  }
  // How the child ended: its exit code, or 128 + the signal that ended it; -1 when it has not ended in time. While it
  // runs, `nudge` is typed every second: a key typed just as the line editor takes the terminal may be lost.
  int wait(const std::string& nudge = "", double seconds = 20) {
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto nextNudge = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (waitpid(child_, &status, WNOHANG) == 0) {
      const auto now = std::chrono::steady_clock::now();
      if (now > end) return -1;
      if (!nudge.empty() && now > nextNudge) {
        type(nudge);
        nextNudge = now + std::chrono::seconds(1);
      }
      readFor(20);
    }
    child_ = -1;
    while (readFor(20)) {
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  }
  pid_t child() const { return child_; }
  bool echoes() const {
    termios now{};
    return tcgetattr(slave_, &now) == 0 && (now.c_lflag & ECHO) != 0;
  }
  const std::string& screen() const { return screen_; }

 private:
  bool readFor(int ms) {
    pollfd in{master_, POLLIN, 0};
    if (poll(&in, 1, ms) <= 0) return false;
    char chunk[1024];
    ssize_t n = read(master_, chunk, sizeof chunk);
    if (n <= 0) return false;
    screen_.append(chunk, static_cast<size_t>(n));
    return true;
  }

  int master_ = -1;
  int slave_ = -1;
  std::string name_;
  pid_t child_ = -1;
  std::string screen_;
  size_t seen_ = 0;
};

// Written by the child as it goes, past any buffer.
void say(const std::string& text) { EXPECT_EQ(write(STDOUT_FILENO, text.data(), text.size()), ssize_t(text.size())); }

// How often piece occurs in text.
size_t occurrences(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

// A line typed while a command runs shows once, at the next prompt, not above what the command writes.
TEST(EditLineSourceTest, ALineTypedAheadShowsOnceAtTheNextPrompt) {
  Terminal terminal;
  ASSERT_TRUE(terminal.ready());
  terminal.start([] {
    EditLineSource source("p> ");
    auto first = source.next();
    say("[running " + first.value_or("") + "]\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the command
    say("[drawn]\n");
    auto second = source.next();
    say("[got " + second.value_or("(end)") + "]\n");
    return 0;
  });
  ASSERT_TRUE(terminal.waitFor("p> ")) << terminal.screen();
  terminal.type("tap pay\r");
  ASSERT_TRUE(terminal.waitFor("[running tap pay]")) << terminal.screen();
  EXPECT_FALSE(terminal.echoes()) << "the terminal echoes while a command runs";
  terminal.type("show");
  ASSERT_TRUE(terminal.waitFor("[drawn]")) << terminal.screen();
  ASSERT_TRUE(terminal.waitFor("show")) << terminal.screen();
  terminal.type("\r");
  ASSERT_TRUE(terminal.waitFor("[got show]")) << terminal.screen();
  EXPECT_EQ(terminal.wait(), 0);
  EXPECT_EQ(occurrences(terminal.screen(), "show"), 2u) << "typed once, shown once, said once: " << terminal.screen();
  const std::string drawn = terminal.screen().substr(terminal.screen().find("[drawn]"));
  EXPECT_NE(drawn.find("p> "), std::string::npos);
  EXPECT_LT(drawn.find("p> "), drawn.find("show")) << terminal.screen();
  EXPECT_TRUE(terminal.echoes()) << "the terminal's own settings after the shell";
}

// However the shell ends while a command runs, the terminal echoes again afterwards; a signal the shell was started
// ignoring stays ignored.
TEST(EditLineSourceTest, TheTerminalEchoesAgainHoweverTheShellEnds) {
  struct Case {
    const char* name;
    int signal;  // 0: the input ends
    bool ignored;
  };
  const Case kCases[] = {{"end of input", 0, false},
                         {"interrupt", SIGINT, false},
                         {"terminate", SIGTERM, false},
                         {"hang-up", SIGHUP, false},
                         {"an interrupt ignored from the start", SIGINT, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Terminal terminal;
    ASSERT_TRUE(terminal.ready());
    const bool ends = c.signal && !c.ignored;
    terminal.start([&c, ends] {
      if (c.ignored) std::signal(c.signal, SIG_IGN);
      EditLineSource source("p> ");
      source.next();
      say("[running]\n");
      if (ends) std::this_thread::sleep_for(std::chrono::seconds(20));
      return source.next() ? 1 : 0;
    });
    ASSERT_TRUE(terminal.waitFor("p> ")) << terminal.screen();
    terminal.type("wait 1\r");
    ASSERT_TRUE(terminal.waitFor("[running]")) << terminal.screen();
    EXPECT_FALSE(terminal.echoes());
    if (c.signal) kill(terminal.child(), c.signal);
    if (!ends) {
      ASSERT_TRUE(terminal.waitFor("p> ")) << terminal.screen();
      terminal.type("\x04");  // ^D at the prompt
    }
    EXPECT_EQ(terminal.wait(ends ? "" : "\x04"), ends ? 128 + c.signal : 0) << terminal.screen();
    EXPECT_TRUE(terminal.echoes());
  }
}

}  // namespace
}  // namespace selvaro
