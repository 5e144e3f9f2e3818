// The closed tab variant: the container's segments, the page tables built on first sight, and the rows of each
// demo screen.

#include <gtest/gtest.h>

#include "app/ui/SLBaseNavController.h"
#include "catalogue/tabs/Public_PinCheCell.h"
#include "catalogue/tabs/TabBarController.h"
#include "catalogue/tabs/cheyouViewController.h"
#include "catalogue/tabs/gouwuViewController.h"
#include "catalogue/tabs/meishiViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "support/AppHarness.h"

namespace selvaro {
namespace {

class ClosedTabsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto home = ViewController::create<ViewController>();
    home->setTitle("首页");
    nav = ViewController::create<SLBaseNavController>(home);
    app.window()->setRootViewController(nav);
    app.window()->makeKeyAndVisible();
    tabs = ViewController::create<TabBarController>();
    nav->pushViewController(tabs, false);
    app.runUntilIdle();
  }
  std::shared_ptr<cheyouViewController> tab(int i) {
    return std::dynamic_pointer_cast<cheyouViewController>(tabs->viewControllers().at(i));
  }

  AppHarness app;
  Inspector inspector;
  std::shared_ptr<SLBaseNavController> nav;
  std::shared_ptr<TabBarController> tabs;
};

TEST_F(ClosedTabsTest, SegmentsChooseTheTabAndBackPopsTheContainer) {
  ASSERT_EQ(tabs->viewControllers().size(), 3u);
  EXPECT_EQ(typeid(*tabs->viewControllers()[0]), typeid(cheyouViewController));
  EXPECT_EQ(typeid(*tabs->viewControllers()[1]), typeid(gouwuViewController));
  EXPECT_EQ(typeid(*tabs->viewControllers()[2]), typeid(meishiViewController));
  EXPECT_EQ(tabs->selectedIndex(), 0);

  ASSERT_TRUE(inspector.tap("美食游"));
  EXPECT_EQ(tabs->selectedIndex(), 2);
  EXPECT_FALSE(tab(0)->view()->superview()) << "one tab on screen at a time";
  EXPECT_TRUE(tab(2)->view()->visible());
  EXPECT_EQ(std::dynamic_pointer_cast<Button>(inspector.find("美食游"))->selected(), true);
  EXPECT_EQ(std::dynamic_pointer_cast<Button>(inspector.find("最in车游"))->selected(), false);

  ASSERT_TRUE(inspector.tap("back"));
  app.runUntilIdle();
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(ClosedTabsTest, APageTableIsBuiltTheFirstTimeItsPageShows) {
  auto screen = tab(0);
  ASSERT_NE(screen->tableView0, nullptr);
  EXPECT_EQ(screen->tableView1, nullptr);
  EXPECT_EQ(screen->tableView2, nullptr);

  ASSERT_TRUE(inspector.tap("当地玩乐"));
  EXPECT_EQ(screen->topMoveLineView->frame().x, screen->arrayButton[2]->frame().x) << "the marker moves at the tap";
  app.advance(ScrollView::kAnimationSeconds);
  EXPECT_NE(screen->tableView2, nullptr);
  EXPECT_EQ(screen->tableView1, nullptr) << "passed over, never shown";
  EXPECT_EQ(screen->scrollView->horizontalPage(), 2);

  // A swipe back by one page settles on page 1.
  ASSERT_TRUE(screen->scrollView->swipe({-Window::screenBounds().width, 0}));
  app.runUntilIdle();
  EXPECT_EQ(screen->scrollView->horizontalPage(), 1);
  EXPECT_NE(screen->tableView1, nullptr);
  EXPECT_EQ(screen->topMoveLineView->frame().x, screen->arrayButton[1]->frame().x);
}

TEST(ClosedTabsRows, EveryPageHasTenRowsOfItsScreensDesign) {
  struct Case {
    int screen;
    int page;
    std::string reuseIdentifier;
    std::string text;  // of a plain row
    double height;
  };
  const Case kCases[] = {
      {0, 0, "luxianCell", "", 260}, {0, 1, "MainCell", "", 230},   {0, 2, "wanfaCell", "", 260},
      {1, 0, "luxianCell", "", 260}, {1, 1, "cell", "购物游", 230}, {1, 2, "cell", "购物游", 260},
      {2, 0, "luxianCell", "", 260}, {2, 1, "cell", "美食游", 230}, {2, 2, "cell", "美食游", 260},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.screen) + "." + std::to_string(c.page));
    AppHarness app;
    auto tabs = ViewController::create<TabBarController>();
    app.window()->setRootViewController(tabs);
    app.window()->makeKeyAndVisible();
    tabs->setSelectedIndex(c.screen);
    auto screen = std::dynamic_pointer_cast<cheyouViewController>(tabs->selectedViewController());
    screen->pageShown(c.page);
    auto table = c.page == 0 ? screen->tableView0 : c.page == 1 ? screen->tableView1 : screen->tableView2;
    ASSERT_NE(table, nullptr);
    table->layoutIfNeeded();
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(table->numberOfRowsInSection(0), 10);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 9}).height, c.height);
    auto cell = table->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), c.reuseIdentifier);
    if (!c.text.empty()) {
      EXPECT_EQ(cell->textLabel()->text(), c.text);
    }
  }
}

TEST_F(ClosedTabsTest, TheCarpoolRowShowsTheAwaitedPersons) {
  auto screen = tab(0);
  ASSERT_TRUE(inspector.tap("正在拼车"));
  app.advance(ScrollView::kAnimationSeconds);
  ASSERT_NE(screen->tableView1, nullptr);
  auto cell = std::dynamic_pointer_cast<Public_PinCheCell>(screen->tableView1->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->waitPersonNumber, 2);
  auto text = inspector.render();
  // The seats read as how many are taken and how many free, not as four pictures.
  for (const char* piece : {"出发日期", "2015-10-10", "等待拼车", "还差 2人", "<icon-person-1x> x2\n",
                            "<icon-person-grey-1x> x2\n", "拼车截止时间", "04:59", "￥50", "[参与拼车]"})
    EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
}

}  // namespace
}  // namespace selvaro
