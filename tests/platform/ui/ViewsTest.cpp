#include "UiTestSupport.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Window.h"

namespace selvaro::testing {
namespace {

class ViewsTest : public UiTest {};

TEST_F(ViewsTest, AnimateAppliesAtOnceAndCompletesAfterTheDurationOnTheLoop) {
  auto view = std::make_shared<View>();
  std::vector<std::string> done;
  View::animate(
      0, [&] { view->setAlpha(0); }, [&](bool finished) { done.push_back(finished ? "zero" : "?"); });
  View::animate(
      0.3, [&] { view->setHidden(true); }, [&](bool finished) { done.push_back(finished ? "0.3" : "?"); });
  EXPECT_EQ(view->alpha(), 0);
  EXPECT_TRUE(view->hidden());
  EXPECT_TRUE(done.empty());  // even a zero duration completes asynchronously

  RunLoop::main().advance(0.29);
  EXPECT_EQ(done, (std::vector<std::string>{"zero"}));
  RunLoop::main().advance(0.01);
  EXPECT_EQ(done, (std::vector<std::string>{"zero", "0.3"}));
}

struct Counter {
  void bump() { ++count; }
  int count = 0;
};

TEST_F(ViewsTest, ButtonRunsTheActionsOfLiveTargetsOnly) {
  auto parent = std::make_shared<View>();
  auto button = std::make_shared<Button>("登录");
  parent->addSubview(button);
  std::vector<std::string> ran;
  auto gone = std::make_shared<int>(0);
  auto live = std::make_shared<Counter>();
  button->addTarget(gone, [&] { ran.push_back("gone"); });
  button->addTarget(live, &Counter::bump);
  button->addAction([&] { ran.push_back("plain"); });
  gone.reset();

  EXPECT_TRUE(button->tap());
  EXPECT_EQ(ran, (std::vector<std::string>{"plain"}));
  EXPECT_EQ(live->count, 1);

  button->setEnabled(false);
  EXPECT_FALSE(button->tap());
  button->setEnabled(true);
  parent->setHidden(true);
  EXPECT_FALSE(button->tap());
  parent->setHidden(false);
  EXPECT_EQ(live->count, 1);

  // An action may take the button off screen, dropping its last owner, in the middle of the tap.
  std::weak_ptr<Button> weak = button;
  button->addAction([raw = button.get()] { raw->removeFromSuperview(); });
  button.reset();
  EXPECT_TRUE(weak.lock()->tap());
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(parent->subviews().empty());
}

TEST_F(ViewsTest, ProgressHudShowsOnTopAndHides) {
  auto parent = std::make_shared<View>();
  parent->addSubview(std::make_shared<View>());
  auto spinner = ProgressHud::showOn(*parent, ProgressHud::Mode::Indeterminate, true);
  auto toast = ProgressHud::showOn(*parent, ProgressHud::Mode::Text, true);
  EXPECT_EQ(parent->subviews().back(), toast);
  EXPECT_EQ(ProgressHud::hudsIn(*parent), (std::vector<std::shared_ptr<ProgressHud>>{spinner, toast}));

  spinner->hide(true);
  toast->hideAfter(2);
  EXPECT_EQ(ProgressHud::hudsIn(*parent).size(), 1u);
  RunLoop::main().advance(1.9);
  EXPECT_EQ(toast->superview(), parent.get());
  RunLoop::main().advance(0.1);
  EXPECT_TRUE(ProgressHud::hudsIn(*parent).empty());
}

class AlertScreen : public ViewController, public AlertViewDelegate {
 public:
  void alertViewClickedButtonAtIndex(AlertView& alert, int index) override {
    clicks.push_back({alert.tag(), index, alert.showing(), Inspector().alerts().size()});
  }
  struct Click {
    int tag, index;
    bool stillShowing;
    size_t alertsLeft;
  };
  std::vector<Click> clicks;
};

TEST_F(ViewsTest, AlertTellsItsDelegateTheTagAndButtonAfterItIsGone) {
  EXPECT_FALSE(AlertView::create("提示", "", {}, "确定")->show());  // no key window yet

  auto screen = ViewController::create<AlertScreen>();
  auto window = showWindow(screen);
  auto first = AlertView::create("提示", "网络不给力", screen, "取消", {"重试"});
  first->setTag(1);
  auto second = AlertView::create("提示", "确定要退出吗？", screen, "取消", {"退出", "稍后"});
  second->setTag(2);
  int completed = -1;
  second->setCompletion([&](int index) { completed = index; });
  ASSERT_TRUE(first->show());
  ASSERT_TRUE(second->show());
  EXPECT_EQ(second->cancelButtonIndex(), 0);
  EXPECT_EQ(second->buttonTitleAtIndex(2), "稍后");
  EXPECT_EQ(Inspector().alerts(), (std::vector<std::shared_ptr<AlertView>>{first, second}));

  // Only the newest alert can be touched.
  Inspector inspector;
  EXPECT_FALSE(inspector.pressAlertButton("重试"));
  EXPECT_TRUE(inspector.pressAlertButton("退出"));
  ASSERT_EQ(screen->clicks.size(), 1u);
  EXPECT_EQ(screen->clicks[0].tag, 2);
  EXPECT_EQ(screen->clicks[0].index, 1);
  EXPECT_FALSE(screen->clicks[0].stillShowing);
  EXPECT_EQ(screen->clicks[0].alertsLeft, 1u);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(second->pressButton(0));  // already gone

  EXPECT_FALSE(first->pressButton(5));
  EXPECT_TRUE(first->pressButton(0));
  EXPECT_EQ(screen->clicks.back().tag, 1);
  EXPECT_EQ(screen->clicks.back().index, 0);

  // A delegate that is gone is skipped; the completion still runs.
  auto third = AlertView::create("提示", "", screen, "好");
  third->setCompletion([&](int index) { completed = 10 + index; });
  third->show();
  screen.reset();
  window->setRootViewController(nullptr);
  EXPECT_TRUE(Inspector().tap("好"));
  EXPECT_EQ(completed, 10);
}

}  // namespace
}  // namespace selvaro::testing
