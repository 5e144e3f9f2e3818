// The `selvaro` program at a terminal: the keys a person types, and how the shell ends.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "e2e/ScriptRun.h"
#include "support/PseudoTerminal.h"

namespace selvaro {
namespace {

class TerminalProgram : public e2e::ScriptRun {
 protected:
  // Nothing the app asks for at launch leaves the machine; typed Chinese reaches the line editor whole.
  std::map<std::string, std::string> env() const {
    const std::string nowhere = "http://127.0.0.1:1";
    return {{"SELVARO_HOME", home},
            {"SELVARO_USER_API_BASE", nowhere},
            {"SELVARO_OPS_API_BASE", nowhere},
            {"SELVARO_MOBILE_WEB_BASE", nowhere},
            {"LC_ALL", "C.UTF-8"}};
  }
};

// ^C drops a half-typed line, and what was typed ahead while a command ran, and the shell goes on with the next line
// alone; ^D on the empty line then ends it as `quit` does.
TEST_F(TerminalProgram, CtrlCDropsWhatIsTypedAndCtrlDEndsTheShell) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ready());
  terminal.run(SELVARO_SHELL_BIN, {}, env());
  ASSERT_TRUE(terminal.waitFor("selvaro> ", 60)) << terminal.screen();
  terminal.type("tap 我想");
  ASSERT_TRUE(terminal.waitFor("tap 我想")) << terminal.screen();
  terminal.type("\x03");
  ASSERT_TRUE(terminal.waitFor("selvaro> ")) << "a fresh prompt: " << terminal.screen();
  terminal.type("help\r");
  ASSERT_TRUE(terminal.waitFor("commands (a short form")) << terminal.screen();
  ASSERT_TRUE(terminal.waitFor("selvaro> ")) << terminal.screen();

  terminal.type("wait 5\r");
  ASSERT_TRUE(terminal.waitForKeysWaiting(0)) << terminal.screen();  // the shell took the line: the wait runs
  terminal.type("tap 31");
  ASSERT_TRUE(terminal.waitForKeysWaiting(6)) << terminal.screen();
  terminal.type("\x03show\r");
  ASSERT_TRUE(terminal.waitForKeysWaiting(5)) << "only what follows the ^C waits: " << terminal.screen();
  ASSERT_TRUE(terminal.waitFor("selvaro> ", 30)) << terminal.screen();
  ASSERT_TRUE(terminal.waitFor("selvaro> ", 30)) << "the drawing of show, then a prompt: " << terminal.screen();

  terminal.type("\x04");
  EXPECT_EQ(terminal.wait("", 30), 0) << terminal.screen();
  EXPECT_EQ(terminal.screen().find("我想show"), std::string::npos) << terminal.screen();
  EXPECT_EQ(terminal.screen().find("tap 31"), std::string::npos) << terminal.screen();
  EXPECT_EQ(terminal.screen().find("nothing on the screen"), std::string::npos) << terminal.screen();
}

}  // namespace
}  // namespace selvaro
