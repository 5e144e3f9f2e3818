#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "shell/EditLineSource.h"
#include "shell/FdLineSource.h"
#include "support/PseudoTerminal.h"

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

// Written by the child as it goes, past any buffer.
void say(const std::string& text) { EXPECT_EQ(write(STDOUT_FILENO, text.data(), text.size()), ssize_t(text.size())); }

// How often piece occurs in text.
size_t occurrences(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

// A command the child runs until the test lets it end.
class Command {
 public:
  Command() { EXPECT_EQ(pipe(fds_), 0); }
  ~Command() {
    close(fds_[0]);
    close(fds_[1]);
  }
  void run() {  // in the child
    char done = 0;
    EXPECT_EQ(read(fds_[0], &done, 1), 1);
  }
  void end() { EXPECT_EQ(write(fds_[1], "x", 1), 1); }

 private:
  int fds_[2] = {-1, -1};
};

// The child's shell: a line, the command it runs until the test ends it, then the next line.
int twoLines(Command& command) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  {
    EditLineSource source("p> ");
    say("[running " + source.next().value_or("") + "]\n");
    command.run();
    say("[drawn]\n");
    say("[got " + source.next().value_or("(end)") + "]\n");
  }
  // Once the shell is gone, ^C ends the process again.
  struct sigaction now{};
  return sigaction(SIGINT, nullptr, &now) == 0 && now.sa_handler == SIG_DFL ? 0 : 3;
}

// A line typed while a command runs shows once, at the next prompt, not above what the command writes.
TEST(EditLineSourceTest, ALineTypedAheadShowsOnceAtTheNextPrompt) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ready());
  Command command;
  terminal.start([&command] { return twoLines(command); });
  ASSERT_TRUE(terminal.waitFor("p> ")) << terminal.screen();
  terminal.type("tap pay\r");
  ASSERT_TRUE(terminal.waitFor("[running tap pay]")) << terminal.screen();
  EXPECT_FALSE(terminal.echoes()) << "the terminal echoes while a command runs";
  terminal.type("show");
  ASSERT_TRUE(terminal.waitForKeysWaiting(4)) << terminal.screen();
  command.end();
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
// ignoring stays ignored (^C, which otherwise drops what is typed).
TEST(EditLineSourceTest, TheTerminalEchoesAgainHoweverTheShellEnds) {
  struct Case {
    const char* name;
    int signal;  // 0: the input ends
    bool ignored;
  };
  const Case kCases[] = {{"end of input", 0, false},
                         {"terminate", SIGTERM, false},
                         {"hang-up", SIGHUP, false},
                         {"an interrupt ignored from the start", SIGINT, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.ready());
    const bool ends = c.signal && !c.ignored;
    terminal.start([&c, ends] {
      if (c.ignored) std::signal(c.signal, SIG_IGN);
      // While the shell runs and after it.
      auto stillIgnored = [&c] {
        struct sigaction now{};
        return !c.ignored || (sigaction(c.signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN);
      };
      int code = 0;
      {
        EditLineSource source("p> ");
        if (!stillIgnored()) return 3;
        source.next();
        say("[running]\n");
        if (ends) std::this_thread::sleep_for(std::chrono::seconds(20));
        code = source.next() ? 1 : 0;
      }
      return stillIgnored() ? code : 3;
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

// ^C drops what is typed, in the line editor or typed ahead while a command runs, and the shell goes on with what is
// typed after it; ^D on the empty line then ends it as usual.
TEST(EditLineSourceTest, CtrlCDropsWhatIsTypedAndTheShellGoesOn) {
  struct Case {
    const char* name;
    bool whileACommandRuns;  // else at the prompt, once the line editor shows what is typed
    std::string typed;
    std::string after;
    std::string got;
  };
  const Case kCases[] = {
      {"a half-typed line", false, "tap 我想", "show\r", "show"},
      {"digits", false, "tap 3", "1\r", "1"},
      {"^D after it", false, "tap 3", "\x04", "(end)"},
      {"nothing typed", false, "", "show\r", "show"},
      {"typed ahead", true, "tap 3", "1\r", "1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.ready());
    Command command;
    terminal.start([&command] { return twoLines(command); });
    ASSERT_TRUE(terminal.waitFor("p> ")) << terminal.screen();
    terminal.type("go\r");
    ASSERT_TRUE(terminal.waitFor("[running go]")) << terminal.screen();
    if (c.whileACommandRuns) {
      terminal.type(c.typed);
      ASSERT_TRUE(terminal.waitForKeysWaiting(int(c.typed.size()))) << terminal.screen();
      terminal.type("\x03" + c.after);
      // Only what follows the ^C waits.
      ASSERT_TRUE(terminal.waitForKeysWaiting(int(c.after.size()))) << terminal.screen();
      command.end();
    } else {
      command.end();
      ASSERT_TRUE(terminal.waitFor("p> ")) << terminal.screen();
      terminal.type(c.typed);
      ASSERT_TRUE(terminal.waitFor(c.typed)) << terminal.screen();
      terminal.type("\x03");
      ASSERT_TRUE(terminal.waitFor("^C")) << terminal.screen();
      ASSERT_TRUE(terminal.waitFor("p> ")) << "a fresh prompt: " << terminal.screen();
      terminal.type(c.after);
    }
    ASSERT_TRUE(terminal.waitFor("[got " + c.got + "]")) << terminal.screen();
    EXPECT_EQ(terminal.wait(), 0) << terminal.screen();
    if (c.whileACommandRuns) {
      const std::string afterTheCommand = terminal.screen().substr(terminal.screen().find("[running go]"));
      EXPECT_EQ(afterTheCommand.find(c.typed), std::string::npos) << "dropped unseen: " << terminal.screen();
    }
  }
}

// What a line editor holds of the next line counts as typing, and what waits typed ahead while a command ran, a line
// not yet ended too; a line erased to nothing or dropped by ^C does not, nor a fresh prompt after a line.
TEST(EditLineSourceTest, TypingIsWhatTheLineEditorHoldsAndWhatWaits) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ready());
  Command command;
  terminal.start([&command] {
    EditLineSource source("p> ");
    std::string said;
    auto report = [&](bool always) {
      const std::string now = source.typing() ? "[typing]" : "[idle]";
      if (always || now != said) say(now + "\n");
      said = now;
    };
    for (int i = 0; i < 2; ++i) {
      say("[hold]\n");
      command.run();
      report(true);
      source.begin();
      report(false);
      say("[prompt]\n");
      while (!source.hasLine()) {
        pollfd in{source.descriptor(), POLLIN, 0};
        poll(&in, 1, -1);
        source.readAvailable();
        report(false);
      }
      say("[got " + source.next().value_or("(end)") + "]\n");
    }
    return 0;
  });
  ASSERT_TRUE(terminal.waitFor("[hold]")) << terminal.screen();
  terminal.type("ta");
  ASSERT_TRUE(terminal.waitForKeysWaiting(2)) << "a half line typed ahead waits key by key: " << terminal.screen();
  command.end();
  ASSERT_TRUE(terminal.waitForKeysWaiting(0)) << terminal.screen();
  terminal.type("\x7f\x7f");
  ASSERT_TRUE(terminal.waitFor("[idle]")) << terminal.screen();
  terminal.type("x");
  ASSERT_TRUE(terminal.waitFor("[typing]")) << terminal.screen();
  terminal.type("\x03");
  ASSERT_TRUE(terminal.waitFor("[idle]")) << "^C drops the line, the shell waiting on: " << terminal.screen();
  terminal.type("y\r");
  ASSERT_TRUE(terminal.waitFor("[hold]")) << terminal.screen();
  command.end();
  ASSERT_TRUE(terminal.waitFor("[prompt]")) << terminal.screen();
  terminal.type("\x04");
  EXPECT_EQ(terminal.wait("\x04"), 0) << terminal.screen();
  std::vector<std::string> marks;
  const std::regex mark(R"(\[(hold|typing|idle|prompt|got [^\]]*)\])");
  for (auto m = std::sregex_iterator(terminal.screen().begin(), terminal.screen().end(), mark);
       m != std::sregex_iterator(); ++m)
    marks.push_back(m->str());
  EXPECT_EQ(marks, (std::vector<std::string>{"[hold]", "[typing]", "[prompt]", "[idle]", "[typing]", "[idle]", "[typing]",
                                             "[idle]", "[got y]", "[hold]", "[idle]", "[prompt]", "[got (end)]"}))
      << terminal.screen();
}

}  // namespace
}  // namespace selvaro
