#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace selvaro::testing {
namespace {

using ::testing::ElementsAre;

class TwoFields : public ViewController {
 public:
  void viewDidLoad() override {
    setTitle("两栏");
    view()->addSubview(name);
    view()->addSubview(mobile);
  }
  std::shared_ptr<TextField> name = std::make_shared<TextField>("姓名");
  std::shared_ptr<TextField> mobile = std::make_shared<TextField>("手机");
};

// The keyboard's end y of every frame change, and how often a person's edit was reported.
class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunLoop::resetMain(std::make_shared<ManualClock>());
    Application::reset();
    screen_ = ViewController::create<TwoFields>();
    window_ = std::make_shared<Window>();
    window_->setRootViewController(screen_);
    window_->makeKeyAndVisible();
    RunLoop::main().runUntilIdle();
    token_ = NotificationCenter::defaultCenter().addObserver(
        Keyboard::kWillChangeFrameNotification,
        [this](const Notification& n) { ends_.push_back(Keyboard::frameEnd(n).y); });
  }
  void TearDown() override {
    token_.reset();
    TextField::endEditing(*window_);
    Application::reset();
    RunLoop::resetMain(std::make_shared<ManualClock>());
  }
  std::shared_ptr<TwoFields> screen_;
  std::shared_ptr<Window> window_;
  ObserverToken token_;
  std::vector<double> ends_;
};

TEST_F(KeyboardTest, RisesWhenEditingBeginsStaysWhileTheFocusMovesAndFallsWhenItEnds) {
  const double screenHeight = Window::screenBounds().height;
  const double up = screenHeight - Keyboard::kHeight;
  Inspector inspector(window_);
  EXPECT_TRUE(inspector.type("姓名", "王"));
  EXPECT_TRUE(Keyboard::isShown());
  EXPECT_TRUE(inspector.type("手机", "1"));  // from one field to the next: the keyboard stays up
  EXPECT_THAT(ends_, ElementsAre(up));
  EXPECT_TRUE(screen_->mobile->resignFirstResponder());
  EXPECT_FALSE(Keyboard::isShown());
  EXPECT_THAT(ends_, ElementsAre(up, screenHeight));

  // Every way the focus can go away lowers it once: ending editing on the screen, disabling, removal.
  struct Case {
    const char* how;
    std::function<void()> loseFocus;
  };
  const Case kCases[] = {
      {"end editing", [&] { TextField::endEditing(*screen_->view()); }},
      {"disabled", [&] { screen_->name->setEnabled(false); }},
      {"removed", [&] { screen_->name->removeFromSuperview(); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.how);
    ends_.clear();
    screen_->name->setEnabled(true);
    if (!screen_->name->superview()) screen_->view()->addSubview(screen_->name);
    ASSERT_TRUE(screen_->name->becomeFirstResponder());
    c.loseFocus();
    EXPECT_THAT(ends_, ElementsAre(up, screenHeight));
  }
  EXPECT_EQ(Keyboard::frameEnd(Notification{"x", {}, nullptr}).y, screenHeight);  // no payload: hidden
}

TEST_F(KeyboardTest, EditingChangedRunsForEachKeyAPersonTypesAndNotForTextSetInCode) {
  std::vector<std::string> seen;
  screen_->name->addEditingChangedAction([&] { seen.push_back(screen_->name->text()); });
  Inspector inspector(window_);
  EXPECT_TRUE(inspector.type("姓名", "王五"));
  EXPECT_TRUE(inspector.backspace("王五"));
  screen_->name->setText("赵六");
  EXPECT_THAT(seen, ElementsAre("王", "王五", "王"));
}

}  // namespace
}  // namespace selvaro::testing
