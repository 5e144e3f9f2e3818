// Tap recognizers with their touch position, the touch that arrives before a tap is known, and pull to refresh
// through the scroll offset and the end of a drag.

#include <gtest/gtest.h>

#include <algorithm>

#include "../ui/UiTestSupport.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/Window.h"

namespace selvaro::testing {
namespace {

class GesturesTest : public UiTest {};

TEST_F(GesturesTest, RecognizersGetTheTouchPositionAndTheTouchArrivesFirst) {
  auto row = std::make_shared<View>(Rect{20, 100, 250, 30});
  auto owner = std::make_shared<int>(0);
  std::vector<std::string> log;
  row->setTouchesBeganHandler([&](Point p) { log.push_back("began " + std::to_string(static_cast<int>(p.x))); });
  auto single = TapGestureRecognizer::create(owner, [&](TapGestureRecognizer& g) {
    log.push_back("tap " + std::to_string(static_cast<int>(g.locationInView().x)) + " on " +
                  (g.view() == row.get() ? "row" : "?"));
  });
  auto twice = TapGestureRecognizer::create(owner, [&](TapGestureRecognizer&) { log.push_back("double"); });
  twice->setNumberOfTapsRequired(2);
  row->addGestureRecognizer(single);
  row->addGestureRecognizer(twice);

  EXPECT_TRUE(row->acceptsTap());
  EXPECT_TRUE(row->touchAt({51, 10}));
  EXPECT_TRUE(row->touchAt({10, 10}, 2));
  // A tap as the shell or the Inspector gives it lands in the middle.
  EXPECT_TRUE(row->tap());
  EXPECT_EQ(log, (std::vector<std::string>{"began 51", "tap 51 on row", "began 10", "double", "began 125",
                                           "tap 125 on row"}));
}

TEST_F(GesturesTest, ATouchOnlyFeltHandsItsTapToTheNearestRecognizerAroundIt) {
  // A screen whose whole view recognizes taps, a panel without any, and in it two rows: one only feels the touch
  // as it arrives, the other has a tap of its own.
  auto screen = std::make_shared<View>(Rect{0, 0, 375, 667});
  auto panel = std::make_shared<View>(Rect{0, 64, 375, 300});
  auto felt = std::make_shared<View>(Rect{20, 100, 250, 30});
  auto tapped = std::make_shared<View>(Rect{20, 150, 250, 30});
  screen->addSubview(panel);
  panel->addSubview(felt);
  panel->addSubview(tapped);
  auto owner = std::make_shared<int>(0);
  std::vector<std::string> log;
  auto at = [](Point p) { return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)); };
  screen->addGestureRecognizer(TapGestureRecognizer::create(
      owner, [&](TapGestureRecognizer& g) { log.push_back("screen tap " + at(g.locationInView())); }));
  felt->setTouchesBeganHandler([&](Point p) { log.push_back("felt " + at(p)); });
  tapped->addTapAction(owner, [&] { log.push_back("row tap"); });

  struct Case {
    const char* name;
    std::shared_ptr<View> view;
    std::vector<std::string> log;
  };
  const Case kCases[] = {
      {"felt only", felt, {"felt 30,10", "screen tap 50,174"}},
      {"a tap of its own", tapped, {"row tap"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    log.clear();
    EXPECT_TRUE(c.view->touchAt({30, 10}));
    EXPECT_EQ(log, c.log);
  }
}

TEST_F(GesturesTest, ATapInsideAScrolledAreaReachesTheRowAtItsOwnPoint) {
  // A rating row inside a scroll area that has moved: the recognizer gets the point in the row's coordinates.
  auto area = std::make_shared<ScrollView>(Rect{0, 64, 375, 603});
  area->setContentSize({375, 1200});
  auto box = std::make_shared<View>(Rect{0, 400, 375, 200});
  auto row = std::make_shared<View>(Rect{100, 50, 250, 30});
  box->addSubview(row);
  area->addSubview(box);
  Point got{-1, -1};
  row->addGestureRecognizer(
      std::make_shared<TapGestureRecognizer>([&](TapGestureRecognizer& g) { got = g.locationInView(); }));
  area->setContentOffset({0, 300});
  // Row top left in the area's frame: (100, 400 + 50 - 300) = (100, 150).
  EXPECT_TRUE(area->tapAt({151, 160}));
  EXPECT_EQ(got, (Point{51, 10}));
  EXPECT_FALSE(area->tapAt({99, 160}));
}

TEST_F(GesturesTest, TheInspectorTouchesAnElementAtAPointOfItsOwn) {
  auto screen = std::make_shared<ViewController>();
  auto window = showWindow(screen);
  auto area = std::make_shared<ScrollView>(Rect{0, 64, 375, 603});
  area->setContentSize({375, 1200});
  auto row = std::make_shared<View>(Rect{100, 450, 250, 30});
  row->setAccessibilityName("导游是否准时");
  auto caption = std::make_shared<Label>("第三颗星");
  caption->setFrame({100, 0, 50, 30});
  row->addSubview(caption);
  area->addSubview(row);
  screen->view()->addSubview(area);
  std::vector<Point> got;
  row->addGestureRecognizer(
      TapGestureRecognizer::create(window, [&](TapGestureRecognizer& g) { got.push_back(g.locationInView()); }));
  area->setContentOffset({0, 300});

  Inspector inspector;
  EXPECT_TRUE(inspector.touch("导游是否准时", {51, 10}));
  // The caption takes no touches: the row gets the point in its own coordinates.
  EXPECT_TRUE(inspector.touch("第三颗星", {5, 5}));
  EXPECT_EQ(got, (std::vector<Point>{{51, 10}, {105, 5}}));
  EXPECT_FALSE(inspector.touch("没有这个", {1, 1}));
  // A part of a text reaches the one element that holds it, and says which.
  auto part = inspector.match("第三");
  EXPECT_EQ(part.first(), caption);
  EXPECT_TRUE(part.byPart());
}

TEST_F(GesturesTest, NothingRunsForAGoneTargetAHiddenViewOrARemovedRecognizer) {
  auto view = std::make_shared<View>(Rect{0, 0, 100, 40});
  auto owner = std::make_shared<int>(0);
  int runs = 0;
  auto recognizer = TapGestureRecognizer::create(owner, [&](TapGestureRecognizer&) { ++runs; });
  view->addGestureRecognizer(recognizer);

  view->setHidden(true);
  EXPECT_FALSE(view->tap());
  view->setHidden(false);
  recognizer->setEnabled(false);
  EXPECT_FALSE(view->tap());
  recognizer->setEnabled(true);
  EXPECT_TRUE(view->tap());
  owner.reset();
  EXPECT_FALSE(view->tap());
  EXPECT_EQ(runs, 1);

  int untargeted = 0;
  auto plain = std::make_shared<TapGestureRecognizer>([&](TapGestureRecognizer&) { ++untargeted; });
  view->addGestureRecognizer(plain);
  EXPECT_TRUE(view->tap());
  view->removeGestureRecognizer(plain.get());
  EXPECT_EQ(plain->view(), nullptr);
  EXPECT_FALSE(view->tap());
  EXPECT_EQ(untargeted, 1);

  // Moving a recognizer to another view takes it off the first.
  auto other = std::make_shared<View>(Rect{0, 0, 10, 10});
  view->addGestureRecognizer(plain);
  other->addGestureRecognizer(plain);
  const auto& left = view->gestureRecognizers();
  EXPECT_EQ(std::find(left.begin(), left.end(), plain), left.end());
  EXPECT_EQ(plain->view(), other.get());
}

TEST_F(GesturesTest, AnActionMayRemoveItsViewWithoutHarm) {
  auto parent = std::make_shared<View>();
  auto view = std::make_shared<View>(Rect{0, 0, 50, 50});
  parent->addSubview(view);
  std::weak_ptr<View> weak = view;
  int runs = 0;
  view->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](TapGestureRecognizer& g) {
    ++runs;
    g.view()->removeFromSuperview();
  }));
  View* raw = view.get();
  view.reset();
  EXPECT_TRUE(raw->tap());
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(weak.expired());
}

struct PullCase {
  const char* name;
  double insetTop;
  double pulledTo;  // content offset y when the finger lifts
  bool refreshing;  // already refreshing before the pull
  bool fires;
};

TEST_F(GesturesTest, ADragEndingPastTheTriggerStartsOneRefresh) {
  const PullCase kCases[] = {
      {"30 pt is not enough", 0, -30, false, false},
      {"exactly 40 pt is not more than 40", 0, -40, false, false},
      {"50 pt refreshes", 0, -50, false, true},
      {"a pull while refreshing does nothing", 0, -80, true, false},
      {"the trigger counts from the top inset", 100, -130, false, false},
      {"past the inset by more than 40", 100, -141, false, true},
      {"scrolled down", 0, 200, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 375, 600});
    scroll->setContentSize({375, 2000});
    scroll->setContentInset({c.insetTop, 0, 0, 0});
    auto control = std::make_shared<RefreshControl>();
    scroll->setRefreshControl(control);
    auto owner = std::make_shared<int>(0);
    int fired = 0;
    control->addTarget(owner, [&] { ++fired; });
    if (c.refreshing) control->beginRefreshing();
    std::vector<double> dragEnds;
    scroll->setDidEndDraggingHandler([&](ScrollView& s, bool) { dragEnds.push_back(s.contentOffset().y); });

    scroll->setContentOffset({0, c.pulledTo});
    scroll->endDragging(true);
    EXPECT_EQ(fired, c.fires ? 1 : 0);
    EXPECT_EQ(control->isRefreshing(), c.fires || c.refreshing);
    // The screen's own drag-end handler hears every drag end, with the offset where the finger lifted.
    EXPECT_EQ(dragEnds, std::vector<double>{c.pulledTo});
  }
}

TEST_F(GesturesTest, TheFingersGesturesReachTheControlWhereTheyLift) {
  struct Case {
    const char* name;
    bool table;
    double delta;
    bool fires;
  };
  const Case kCases[] = {
      {"a table dragged down 50 pt", true, -50, true},
      {"a table dragged down 30 pt", true, -30, false},
      {"a table dragged up", true, 200, false},
      {"a scroll view swiped down 45 pt", false, -45, true},
      {"a scroll view swiped down 40 pt", false, -40, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<ScrollView> scroll = c.table ? std::make_shared<TableView>(Rect{0, 0, 375, 600})
                                                 : std::make_shared<ScrollView>(Rect{0, 0, 375, 600});
    scroll->setContentSize({375, 2000});
    auto control = std::make_shared<RefreshControl>();
    scroll->setRefreshControl(control);
    int fired = 0;
    control->addTarget(scroll, [&] { ++fired; });
    if (c.table) {
      ASSERT_TRUE(std::static_pointer_cast<TableView>(scroll)->drag(c.delta));
    } else {
      ASSERT_TRUE(scroll->swipe({0, c.delta}));
    }
    EXPECT_EQ(fired, c.fires ? 1 : 0);
    // The content springs back over the top afterwards.
    EXPECT_GE(scroll->contentOffset().y, 0);
  }
}

TEST_F(GesturesTest, RefreshingEndsWhenTheScreenSaysAndIsDrawnMeanwhile) {
  auto window = showWindow(std::make_shared<ViewController>());
  auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 375, 600});
  window->rootViewController()->view()->addSubview(scroll);
  auto control = std::make_shared<RefreshControl>();
  control->setTitle("加载中...");
  scroll->setRefreshControl(control);
  int fired = 0;
  control->addTarget(window, [&] { ++fired; });

  EXPECT_EQ(TextRenderer::renderKeyWindow().text.find("(refresh)"), std::string::npos);
  scroll->setContentOffset({0, -60});
  scroll->endDragging(true);
  EXPECT_NE(TextRenderer::renderKeyWindow().text.find("(refresh) 加载中..."), std::string::npos);
  scroll->endDragging(true);
  control->endRefreshing();
  scroll->endDragging(true);
  EXPECT_EQ(fired, 2);

  // A new control replaces the old one in the view tree.
  auto second = std::make_shared<RefreshControl>();
  scroll->setRefreshControl(second);
  EXPECT_EQ(control->superview(), nullptr);
  EXPECT_EQ(second->superview(), scroll.get());
}

}  // namespace
}  // namespace selvaro::testing
