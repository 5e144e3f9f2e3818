// Prompts as a person sees them on the manual clock: toasts, spinners and tips appear, stack and go away on time.

#include <gtest/gtest.h>

#include "app/util/SLTipView.h"
#include "app/util/Selvaro.h"
#include "platform/ui/Application.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Label.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/PromptLog.h"
#include "support/AppHarness.h"

namespace selvaro {
namespace {

using Huds = std::vector<std::string>;

TEST(Prompts, ToastHidesTheMostRecentPromptOneSecondLater) {
  AppHarness app;
  auto& hud = Selvaro::sharedInstance();
  hud.showUIPromptJustMessage("已保存", true);
  app.advance(0.5);
  hud.showUIPromptMessage("加载中...", true);
  EXPECT_EQ(app.huds(), (Huds{"toast:已保存", "spinner:加载中..."}));
  // The toast's own hide takes whatever was added last: here the spinner, so the toast stays.
  app.advance(0.49);
  EXPECT_EQ(app.huds().size(), 2u);
  app.advance(0.02);
  EXPECT_EQ(app.huds(), (Huds{"toast:已保存"}));
  hud.hideAllUIPromptMessage(true);
  EXPECT_TRUE(app.huds().empty());
  hud.hideAllUIPromptMessage(true);  // nothing to hide is fine

  hud.showUIPromptJustMessage("", true);
  EXPECT_EQ(app.huds(), (Huds{"toast:"})) << "an empty toast shows without a label";
  app.advance(1.0);
  EXPECT_TRUE(app.huds().empty());
}

TEST(Prompts, NothingHappensWithoutAKeyWindow) {
  AppHarness app;
  Application::shared().setKeyWindow(nullptr);
  Selvaro::sharedInstance().showUIPromptJustMessage("x", true);
  Selvaro::sharedInstance().showUIPromptMessage("y", true);
  app.advance(2);
  Application::shared().setKeyWindow(app.window());
  EXPECT_TRUE(app.huds().empty());
}

TEST(Prompts, TipFadesInStaysAndRemovesItself) {
  AppHarness app;
  auto screen = std::make_shared<View>(Rect{0, 300, 100, 100});
  SLTipView::ShowTipViewWithText("已加入", *screen);
  ASSERT_EQ(screen->subviews().size(), 1u);
  auto tip = std::dynamic_pointer_cast<Label>(screen->subviews()[0]);
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->text(), "已加入");
  EXPECT_EQ(tip->frame(), (Rect{87.5, 318.5, 200, 30})) << "centred on the screen, not on the view";
  EXPECT_DOUBLE_EQ(tip->alpha(), 0.9);

  app.advance(1.4);  // faded in, pausing
  SLTipView::ShowTipViewWithText("第二条", *screen);
  EXPECT_EQ(screen->subviews().size(), 2u);
  app.advance(0.2);  // the first one starts fading out
  EXPECT_DOUBLE_EQ(tip->alpha(), 0.0);
  EXPECT_EQ(screen->subviews().size(), 2u);
  app.advance(1.35);  // 2.95 s: not gone yet
  EXPECT_EQ(screen->subviews().size(), 2u);
  app.advance(0.1);  // 3.05 s: the first is removed, the second lives on its own schedule
  ASSERT_EQ(screen->subviews().size(), 1u);
  EXPECT_EQ(std::dynamic_pointer_cast<Label>(screen->subviews()[0])->text(), "第二条");
  app.advance(1.5);
  EXPECT_TRUE(screen->subviews().empty());
}

// What a drawing made after these steps would have missed: the prompts that came and went, in order, each told once.
TEST(Prompts, TheDrawingLearnsWhichPromptsCameAndWent) {
  AppHarness app;
  app.window()->makeKeyAndVisible();
  auto& hud = Selvaro::sharedInstance();
  auto gone = [] { return PromptLog::shared().takeGone(Inspector().rendering()); };
  using Texts = std::vector<std::string>;

  // A request's spinner and the toast of its reply, both hidden by the reload that follows; a toast that stays
  // is drawn instead.
  hud.showUIPromptMessage("取消中...", true);
  hud.hideAllUIPromptMessage(true);
  hud.showUIPromptJustMessage("取消成功！", true);
  hud.hideAllUIPromptMessage(true);
  hud.showUIPromptJustMessage("已保存", true);
  EXPECT_EQ(gone(), (Texts{"取消中...", "取消成功！"}));
  EXPECT_EQ(gone(), Texts{}) << "each is told once";
  app.advance(1.0);
  EXPECT_FALSE(Inspector().hasText("已保存"));
  EXPECT_EQ(gone(), Texts{}) << "a prompt a drawing showed is not told again when it goes";

  // A HUD that changes its text: the earlier text went, even when the text comes back.
  auto changing = ProgressHud::showOn(*app.window(), ProgressHud::Mode::Text, true);
  changing->setLabelText("正在加载");
  changing->setLabelText("加载完成");
  changing->setLabelText("正在加载");
  EXPECT_EQ(gone(), (Texts{"正在加载", "加载完成"}));
  changing->hide(true);

  // A tip that faded out is gone while its label still lingers; the load-more footer's text went with the page.
  SLTipView::ShowTipViewWithText("已加入", *app.window());
  auto footer = std::make_shared<LoadMoreFooter>();
  footer->setFrame({0, 600, 375, footer->frame().height});  // as wide as the table it would end
  app.window()->addSubview(footer);
  footer->beginRefreshing();
  footer->endRefreshing();
  app.advance(1.6);
  EXPECT_EQ(gone(), (Texts{"已加入", LoadMoreFooter::kRefreshingText}));
  footer->beginRefreshing();
  footer->endRefreshingWithNoMoreData();
  EXPECT_EQ(gone(), Texts{LoadMoreFooter::kRefreshingText}) << "the last text stays on screen";
}

}  // namespace
}  // namespace selvaro
