// Everything the shell writes from outside text (what a person typed, what the app shows, file names) reaches the
// terminal with its control bytes as visible escapes, whichever line of the transcript carries it.

#include <gmock/gmock.h>

#include <functional>

#include "ShellTestSupport.h"
#include "catalogue/SLSaoyiSaoViewController.h"
#include "platform/device/CodeReader.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/PromptLog.h"
#include "platform/ui/UiDiagnostics.h"
#include "shell/ShellOutput.h"

namespace selvaro::testing {
namespace {

using ::testing::HasSubstr;

// Sets a terminal's title and paints it red, or turns what follows around.
const std::string kTitleAndRed = "\x1b]0;owned\x07\x1b[41m";
const std::string kShownTitleAndRed = "\\x1b]0;owned\\x07\\x1b[41m";

class ShellOutputTest : public ShellTest {
 protected:
  void SetUp() override {
    PromptLog::reset();
    ShellTest::SetUp();
  }
  void TearDown() override { CodeReader::reset(); }
};

TEST_F(ShellOutputTest, EveryOutsideTextReachesTheTerminalEscaped) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string script;
    std::string shown;
  };
  const Case kCases[] = {
      {"unknown command",
       {},
       kTitleAndRed + "\n",
       "unknown command: " + kShownTitleAndRed + " (type help for the list)\n"},
      {"unknown command turned around", {}, "\u202etap\n", "unknown command: \\u202etap (type help for the list)\n"},
      {"echo", {}, "tap " + kTitleAndRed + "\n", "> tap " + kShownTitleAndRed + "\n"},
      // A field the screen does not show may be a password field: the echo keeps the text off, not the name.
      {"echo of typing into an unknown field",
       {},
       "type " + kTitleAndRed + " s3cret\n",
       "> type " + kShownTitleAndRed + " ***\n"},
      {"a prompt that came and went",
       [] {
         RunLoop::main().postAfter(0.1, [] {
           auto hud = ProgressHud::showOn(*Application::shared().keyWindow(), ProgressHud::Mode::Text, true);
           hud->setLabelText(kTitleAndRed + "已保存");
           hud->hideAfter(0.1);
         });
       },
       "wait 1\n", "(shown and gone) " + kShownTitleAndRed + "已保存\n"},
      {"an error naming a file",
       // The scanner screen pushed over the home screen, so the camera has a reader to show the file to.
       [] {
         auto nav =
             std::dynamic_pointer_cast<NavigationController>(Application::shared().keyWindow()->rootViewController());
         ASSERT_NE(nav, nullptr);
         nav->pushViewController(ViewController::create<SLSaoyiSaoViewController>(), false);
         RunLoop::main().runUntilIdle();
       },
       "scan \"/nowhere/" + kTitleAndRed + ".png\"\n",
       "error: cannot scan \"/nowhere/" + kShownTitleAndRed + ".png\": cannot read /nowhere/" + kShownTitleAndRed +
           ".png: No such file or directory\n"},
      {"a parse error after the echo", {}, "tap \"" + kTitleAndRed + "\n", "> tap \"" + kShownTitleAndRed + "\n"},
      {"a label on the screen",
       [] {
         auto root = Application::shared().keyWindow()->rootViewController();
         auto home = root->childForAppearance() ? root->childForAppearance() : root;
         home->view()->addSubview(std::make_shared<Label>("备注" + kTitleAndRed));
       },
       "show\n", "备注" + kShownTitleAndRed + "\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.arrange) c.arrange();
    const std::string out = transcript(c.script);
    EXPECT_THAT(out, HasSubstr(c.shown));
    for (const char* raw : {"\x1b", "\x07", "\u202e"}) EXPECT_EQ(out.find(raw), std::string::npos) << out;
  }
}

// The drawing comes cut to size from the renderer; written out it must not be cut again, or its marks would lie,
// nor split inside a character, which would then show as stray bytes.
TEST_F(ShellOutputTest, ADrawingKeepsItsOwnMarksOfWhatItLeftOut) {
  auto repeated = [](const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  };
  struct Case {
    const char* name;
    std::string label;
    std::string drawn;
  };
  const Case kCases[] = {
      {"ascii", std::string(5000, 'x') + "\x1b", std::string(4000, 'x') + "... (cut: 1001 more characters)\n"},
      {"three bytes a character", repeated("汉", 5000), repeated("汉", 4000) + "... (cut: 1000 more characters)\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto root = Application::shared().keyWindow()->rootViewController();
    ASSERT_TRUE(root);
    auto home = root->childForAppearance() ? root->childForAppearance() : root;
    auto label = std::make_shared<Label>(c.label);
    home->view()->addSubview(label);
    const std::string out = transcript("");
    label->removeFromSuperview();
    const size_t at = out.find(c.drawn.substr(c.drawn.size() - 40));
    ASSERT_NE(at, std::string::npos) << "cut again";
    const size_t start = at + 40 - c.drawn.size();
    EXPECT_EQ(out.substr(start, c.drawn.size()), c.drawn) << "cut again or split";
    EXPECT_EQ(out.find("(cut: ", out.find("(cut: ") + 1), std::string::npos) << "cut twice";
  }
}

// A diagnostic of the UI kit may carry a screen's title, which may come from a server.
TEST_F(ShellOutputTest, DiagnosticsReachTheTerminalEscaped) {
  std::ostringstream err;
  ShellOutput::sendDiagnosticsTo(err);
  UiDiagnostics::report("dismiss ignored: \"" + kTitleAndRed + "\" neither presents nor is presented");
  UiDiagnostics::setSink(nullptr);
  EXPECT_EQ(err.str(), "[ui] dismiss ignored: \"" + kShownTitleAndRed + "\" neither presents nor is presented\n");
}

}  // namespace
}  // namespace selvaro::testing
