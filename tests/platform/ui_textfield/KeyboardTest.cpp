#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace selvaro::testing {
namespace {

using ::testing::ElementsAre;

// Two fields at the top and a button near the bottom, where the keyboard comes up.
class TwoFields : public ViewController {
 public:
  void viewDidLoad() override {
    setTitle("两栏");
    form->addSubview(name);
    form->addSubview(mobile);
    view()->addSubview(form);
    submit->setFrame({20, 560, 335, 44});
    submit->addAction([this] { ++submitted; });
    view()->addSubview(submit);
  }
  std::shared_ptr<View> form = std::make_shared<View>(Rect{0, 64, 375, 100});
  std::shared_ptr<TextField> name = std::make_shared<TextField>("姓名");
  std::shared_ptr<TextField> mobile = std::make_shared<TextField>("手机");
  std::shared_ptr<Button> submit = std::make_shared<Button>("提交");
  int submitted = 0;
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

// The phone's keyboard: 216 points high across the bottom of a 667-point screen.
constexpr double kScreenHeight = 667;
constexpr Rect kKeyboardUp{0, kScreenHeight - 216, 375, 216};

TEST_F(KeyboardTest, RisesWhenEditingBeginsStaysWhileTheFocusMovesAndFallsWhenItEnds) {
  const double screenHeight = kScreenHeight;
  const double up = kKeyboardUp.y;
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
    if (!screen_->name->superview()) screen_->form->addSubview(screen_->name);
    ASSERT_TRUE(screen_->name->becomeFirstResponder());
    c.loseFocus();
    EXPECT_THAT(ends_, ElementsAre(up, screenHeight));
  }
  EXPECT_EQ(Keyboard::frameEnd(Notification{"x", {}, nullptr}).y, screenHeight);  // no payload: hidden
}

TEST_F(KeyboardTest, WhileAFieldEditsTheKeyboardCoversTheBottomOfTheScreenAndTakesItsTouches) {
  Inspector inspector(window_);
  ASSERT_TRUE(inspector.type("姓名", "王"));
  auto keyboard = window_->keyboardView();
  ASSERT_NE(keyboard, nullptr);
  EXPECT_EQ(keyboard->frame(), kKeyboardUp);
  EXPECT_EQ(keyboard->kind(), "keyboard");

  // The button lies wholly under it: not drawn, not offered, and a tap on it is refused.
  const std::string drawn = inspector.render();
  EXPECT_EQ(drawn.find("提交"), std::string::npos) << drawn;
  EXPECT_EQ(drawn.substr(drawn.size() - 11), "(keyboard)\n") << drawn;
  EXPECT_FALSE(inspector.tap("提交"));
  EXPECT_EQ(inspector.reachable("提交"), nullptr);
  EXPECT_EQ(screen_->submitted, 0);

  // A finger on the keyboard lands on it; it types nothing and the field goes on editing.
  const Point onKeys{187, 600};
  ASSERT_EQ(window_->hitTest(onKeys), keyboard);
  EXPECT_FALSE(keyboard->touchAt({187, 600 - keyboard->frame().y}));
  EXPECT_EQ(screen_->name->text(), "王");
  EXPECT_TRUE(screen_->name->isFirstResponder());
  EXPECT_EQ(screen_->submitted, 0);

  // The focus moving on keeps one keyboard; when editing ends it goes and the button is there again.
  ASSERT_TRUE(inspector.type("手机", "1"));
  EXPECT_EQ(window_->keyboardView(), keyboard);
  EXPECT_EQ(std::count(window_->subviews().begin(), window_->subviews().end(), keyboard), 1);
  TextField::endEditing(*screen_->view());
  EXPECT_EQ(window_->keyboardView(), nullptr);
  EXPECT_EQ(keyboard->superview(), nullptr);
  EXPECT_EQ(inspector.render().find("(keyboard)"), std::string::npos);
  EXPECT_TRUE(inspector.tap("提交"));
  EXPECT_EQ(screen_->submitted, 1);
}

TEST_F(KeyboardTest, TheKeyboardComesUpBeneathAnAlertShownBeforeOrAfterAndAboveAScreenPresentedWhileItIsUp) {
  struct Case {
    const char* order;
    bool alertFirst;
  };
  const Case kCases[] = {{"editing, then the alert", false}, {"the alert, then editing", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.order);
    auto alert = AlertView::create("提示", "", {}, "好");
    if (c.alertFirst) alert->show();
    ASSERT_TRUE(screen_->name->becomeFirstResponder());
    if (!c.alertFirst) alert->show();
    const auto& layers = window_->subviews();
    auto at = [&](const std::shared_ptr<View>& v) {
      return std::find(layers.begin(), layers.end(), v) - layers.begin();
    };
    EXPECT_LT(at(window_->keyboardView()), at(alert));
    // The alert's button takes the touch where the keyboard lies beneath it.
    EXPECT_TRUE(Inspector(window_).pressAlertButton("好"));
    TextField::endEditing(*window_);
  }

  ASSERT_TRUE(screen_->name->becomeFirstResponder());
  auto cover = ViewController::create<TwoFields>();
  screen_->presentViewController(cover, false);
  RunLoop::main().runUntilIdle();
  const auto& layers = window_->subviews();
  auto at = [&](const std::shared_ptr<View>& v) { return std::find(layers.begin(), layers.end(), v) - layers.begin(); };
  EXPECT_LT(at(cover->view()), at(window_->keyboardView()));
  // The covering screen's button lies under the keyboard as well.
  EXPECT_FALSE(Inspector(window_).tap("提交"));
}

TEST_F(KeyboardTest, AFieldLeavingTheWindowOrSightTakesTheKeyboardDown) {
  struct Case {
    const char* how;
    std::function<void()> leave;
    bool stillEditing;
  };
  const Case kCases[] = {
      {"the screen replaced", [&] { window_->setRootViewController(ViewController::create<ViewController>()); }, false},
      {"the view around the field removed", [&] { screen_->form->removeFromSuperview(); }, false},
      {"the view around the field hidden", [&] { screen_->form->setHidden(true); }, false},
      {"the field hidden", [&] { screen_->name->setHidden(true); }, false},
      // Moved within the window, as a table re-adds its rows, the field keeps the focus and the keyboard stays.
      {"the view around the field moved", [&] { screen_->view()->addSubview(screen_->form); }, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.how);
    window_->setRootViewController(screen_);
    if (!screen_->form->superview()) screen_->view()->insertSubview(screen_->form, 0);
    screen_->form->setHidden(false);
    screen_->name->setHidden(false);
    ASSERT_TRUE(screen_->name->becomeFirstResponder());
    ends_.clear();
    c.leave();
    EXPECT_EQ(screen_->name->isFirstResponder(), c.stillEditing);
    EXPECT_EQ(window_->keyboardView() != nullptr, c.stillEditing);
    EXPECT_EQ(ends_, c.stillEditing ? std::vector<double>{} : std::vector<double>{Window::screenBounds().height});
    TextField::endEditing(*window_);
  }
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
