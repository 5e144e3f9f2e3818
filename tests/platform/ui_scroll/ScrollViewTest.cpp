// The scroll view as a person moves it: where a swipe settles with paging and bounces, what a tap at a point
// reaches once the content has moved, and when an animated offset change reports its end.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/loop/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

namespace selvaro {
namespace {

class ScrollViewTest : public ::testing::Test {
 protected:
  void SetUp() override { RunLoop::resetMain(std::make_shared<ManualClock>()); }
  void TearDown() override { RunLoop::resetMain(std::make_shared<ManualClock>()); }

  // Three pages of 100 x 200 side by side.
  static std::shared_ptr<ScrollView> pager(bool bounces) {
    auto sv = std::make_shared<ScrollView>(Rect{0, 0, 100, 200});
    sv->setPagingEnabled(true);
    sv->setBounces(bounces);
    sv->setContentSize({300, 0});
    return sv;
  }
};

TEST_F(ScrollViewTest, SwipeSettlesOnAPageInsideTheContent) {
  struct Case {
    const char* name;
    double start;
    double dx;
    bool paging;
    double settled;
  };
  const Case kCases[] = {
      {"short swipe stays", 0, 40, true, 0},
      {"past half a page turns it", 0, 60, true, 100},
      {"a long swipe turns one page only", 0, 280, true, 100},
      {"back one page", 200, -70, true, 100},
      {"no page before the first", 0, -80, true, 0},
      {"no page after the last", 200, 90, true, 200},
      {"without paging it stops where the finger left it", 0, 130, false, 130},
      {"without paging it still stays inside", 150, 500, false, 200},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto sv = pager(false);
    sv->setPagingEnabled(c.paging);
    sv->setContentOffset({c.start, 0});
    int ends = 0;
    sv->setDidEndDeceleratingHandler([&](ScrollView&) { ++ends; });
    ASSERT_TRUE(sv->swipe({c.dx, 0}));
    EXPECT_EQ(sv->contentOffset(), (Point{c.settled, 0}));
    EXPECT_EQ(ends, 1);
  }
}

TEST_F(ScrollViewTest, OnlyABouncingViewShowsTheContentPastItsEdge) {
  for (bool bounces : {true, false}) {
    SCOPED_TRACE(bounces ? "bounces" : "no bounces");
    auto sv = pager(bounces);
    std::vector<double> seen;
    sv->setDidScrollHandler([&](ScrollView& s) { seen.push_back(s.contentOffset().x); });
    sv->swipe({-30, 0});
    if (bounces)
      EXPECT_EQ(seen, (std::vector<double>{-30, 0}));
    else
      EXPECT_TRUE(seen.empty()) << "the offset never left the first page";
    EXPECT_EQ(sv->contentOffset(), (Point{0, 0}));
  }
}

TEST_F(ScrollViewTest, ContentHeightZeroMeansNoVerticalMovementAndDisabledScrollingRefusesSwipes) {
  auto sv = pager(false);
  sv->swipe({0, 150});
  EXPECT_EQ(sv->contentOffset(), (Point{0, 0}));
  sv->setScrollEnabled(false);
  EXPECT_FALSE(sv->swipe({80, 0}));
  EXPECT_EQ(sv->horizontalPage(), 0);
}

TEST_F(ScrollViewTest, AnimatedOffsetReportsItsEndOnceAndANewerChangeCancelsIt) {
  auto sv = pager(false);
  std::vector<std::string> events;
  sv->setDidEndScrollingAnimationHandler([&](ScrollView&) { events.push_back("end"); });
  sv->setContentOffset({100, 0}, true, [&] { events.push_back("completion"); });
  EXPECT_EQ(sv->contentOffset().x, 100) << "the model value applies at once";
  EXPECT_TRUE(events.empty());
  RunLoop::main().advance(ScrollView::kAnimationSeconds);
  EXPECT_EQ(events, (std::vector<std::string>{"end", "completion"}));

  events.clear();
  sv->setContentOffset({200, 0}, true, [&] { events.push_back("cancelled"); });
  sv->setContentOffset({0, 0});
  RunLoop::main().advance(1);
  EXPECT_TRUE(events.empty());

  sv->setContentOffset({100, 0}, false, [&] { events.push_back("at once"); });
  EXPECT_EQ(events, (std::vector<std::string>{"at once"}));
}

TEST_F(ScrollViewTest, AReleasedViewReportsNothing) {
  auto sv = pager(false);
  bool ended = false;
  sv->setContentOffset({100, 0}, true, [&] { ended = true; });
  sv.reset();
  RunLoop::main().advance(1);
  EXPECT_FALSE(ended);
}

TEST_F(ScrollViewTest, TapAtAPointReachesWhatTheMovedContentShowsThere) {
  auto sv = pager(false);
  std::vector<std::string> taps;
  for (int n = 0; n < 3; ++n) {
    auto page = std::make_shared<ImageView>("page" + std::to_string(n));
    page->setFrame({n * 100.0, 0, 100, 200});
    page->setUserInteractionEnabled(true);
    sv->addSubview(page);
  }
  auto button = std::make_shared<Button>("go");
  button->setFrame({20, 50, 60, 60});
  button->addAction([&] { taps.push_back("go"); });
  sv->subviews()[2]->addSubview(button);

  // tapAt takes a point in the frame; hitTest one in the content, where the offset shows it.
  EXPECT_FALSE(sv->tapAt({50, 80})) << "the button's page is off screen";
  EXPECT_EQ(std::dynamic_pointer_cast<ImageView>(sv->hitTest({50, 80}))->imageName(), "page0");
  EXPECT_EQ(sv->hitTest({250, 80}), nullptr) << "outside what the offset shows";
  sv->setContentOffset({200, 0});
  EXPECT_EQ(sv->hitTest({250, 80}), button);
  EXPECT_TRUE(sv->tapAt({50, 80}));
  EXPECT_FALSE(sv->tapAt({10, 80})) << "beside the button";
  EXPECT_FALSE(sv->tapAt({50, 111})) << "just below it";
  EXPECT_EQ(sv->hitTest({350, 80}), nullptr) << "outside the frame";

  button->setHidden(true);
  EXPECT_FALSE(sv->tapAt({50, 80}));
  button->setHidden(false);
  sv->subviews()[2]->setUserInteractionEnabled(false);
  EXPECT_EQ(sv->hitTest({250, 80}), sv) << "a page that takes no touches hides what it holds";
  EXPECT_EQ(taps, (std::vector<std::string>{"go"}));
}

}  // namespace
}  // namespace selvaro
