// The header collapsing with the tables' vertical offset, the red bar's alpha, the bottom button moved by the speed
// of a drag, and the two pages switched by the segmented control.

#include "HomeFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

namespace selvaro {
namespace {

TEST(HomeHeaderCollapse, HeaderAndRedBarFollowTheOffset) {
  struct Case {
    double y;
    std::optional<double> headerY;
    bool reset;
    double alpha;
  };
  // clang-format off
  const Case kCases[] = {
      {-400,  std::nullopt, true,  0},      // pulled below the top: back to the top
      {-240,  0,            true,  0},      // at the top (the reset changes nothing)
      {-200,  -40,          false, 0},      // moves up with the content
      {-56,   -184,         false, 0},
      {-55,   -185,         false, 0},      // only the bottom 55 pt remain
      {-27.5, -185,         false, 0.485},  // the bar fades in over the last 55 pt
      {0,     -185,         false, 0.97},
      {300,   -185,         false, 0.97},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.y);
    auto step = SLHomeViewController::headerCollapseForOffset(c.y);
    EXPECT_EQ(step.headerY.has_value(), c.headerY.has_value());
    if (c.headerY && step.headerY) {
      EXPECT_DOUBLE_EQ(*step.headerY, *c.headerY);
    }
    EXPECT_EQ(step.resetOffset, c.reset);
    EXPECT_NEAR(step.redBarAlpha, c.alpha, 1e-9);
  }
}

TEST(HomeBottomButton, RestingPlaceFollowsTheLiftVelocity) {
  const double height = Window::screenBounds().height;
  struct Case {
    double velocity;
    double y;
  };
  const Case kCases[] = {{2.0, height}, {0.1, height}, {0.099, height - 45}, {0, height - 45}, {-1.5, height - 45}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.velocity);
    EXPECT_DOUBLE_EQ(SLHomeViewController::bottomButtonYForVelocity(c.velocity), c.y);
  }
}

TEST_F(HomeTest, ScrollingTheHotCarTableMovesTheHeaderAndTheButton) {
  pushPicked({{"name", "东京"}, {"country_id", "3"}, {"city_id", "17"}});
  replyLatest("/city/theme", themeOf({"locals"}));
  replyLatest("/city/car", groups(4));
  auto table = home->tableView0();
  auto header = home->headerView();
  EXPECT_EQ(table->contentOffset().y, -240);

  table->setContentOffset({0, -55});
  EXPECT_EQ(header->frame().y, -185);
  EXPECT_EQ(header->redBackView()->alpha(), 0);
  table->setContentOffset({0, 10});
  EXPECT_DOUBLE_EQ(header->redBackView()->alpha(), 0.97);
  table->setContentOffset({0, -300});
  EXPECT_EQ(table->contentOffset(), (Point{0, -240}));
  EXPECT_EQ(header->frame().y, 0);
  EXPECT_EQ(header->redBackView()->alpha(), 0);

  const double height = Window::screenBounds().height;
  table->drag(100, 0.5);  // content moving up fast
  EXPECT_EQ(home->bottomBtn()->frame().y, height);
  table->drag(-50, -0.5);
  EXPECT_EQ(home->bottomBtn()->frame().y, height - 45);
}

TEST_F(HomeTest, SegmentedControlPagesAndRestoresTheHeader) {
  pushPicked({{"name", "东京"}, {"country_id", "3"}, {"city_id", "17"}});
  replyLatest("/city/theme", themeOf({"locals"}));
  replyLatest("/city/car", groups(4));
  const double width = Window::screenBounds().width;
  auto header = home->headerView();
  home->tableView0()->setContentOffset({0, 100});
  ASSERT_EQ(header->frame().y, -185);
  EXPECT_TRUE(home->bottomBtn()->hidden());

  header->tapSegment(1);
  EXPECT_FALSE(home->bottomBtn()->hidden());
  EXPECT_EQ(home->scrollView()->contentOffset().x, width);
  EXPECT_FALSE(home->scrollView()->scrollEnabled()) << "only the segmented control pages";
  app.advance(ScrollView::kAnimationSeconds);
  EXPECT_EQ(header->redBackView()->alpha(), 0);
  app.advance(0.5);
  EXPECT_EQ(header->frame(), (Rect{0, 0, width, 240}));

  header->tapSegment(0);
  EXPECT_TRUE(home->bottomBtn()->hidden());
  app.advance(1);
  EXPECT_EQ(home->scrollView()->contentOffset().x, 0);
  EXPECT_EQ(home->tableView0()->contentOffset().y, -240) << "back at the top of the hot car tours";
}

}  // namespace
}  // namespace selvaro
