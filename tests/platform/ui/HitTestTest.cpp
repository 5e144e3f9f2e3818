/*
 * Checks which view a touch reaches and which views the text inspector numbers and draws. A
 * fixture builds a one-button screen in a key window. Its helpers lay covering views over the
 * screen, name what the window's hit test returns at a point, and report whether the inspector's
 * rendering numbers the button. Table-driven cases rebuild the fixture for each row, arrange a
 * scene, then compare four things: the hit, the numbering, a tap by text and the button's tap
 * count, so drawing and touching must agree. Further tests cover taps on text over a control,
 * touches at a point, off-screen culling, navigation layout, naming what covers a view and a
 * backgrounded app.
 */
#include <gmock/gmock.h>

#include <functional>

#include "UiTestSupport.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/Window.h"

namespace selvaro::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The table cases call SetUp again for every row, so each row starts from the plain button screen
// in a new key window.
class HitTestTest : public UiTest {
 public:  // the cases arrange the scene through a reference to the fixture
  void SetUp() override {
    // The base setup resets the main loop and the application first, so the window shown next is
    // the only key window.
    UiTest::SetUp();
    screen = ViewController::create<ButtonScreen>();
    window = showWindow(screen);
  }
  // A view over the given part of the screen, taking touches unless told otherwise.
  std::shared_ptr<View> cover(Rect frame, bool interactive = true) {
    auto v = std::make_shared<View>(frame);
    v->setUserInteractionEnabled(interactive);
    // Added last to the screen's root view, so it lies above the button and above every view added
    // before it.
    screen->view()->addSubview(v);
    return v;
  }
  // What the window answers at a point, by name.
  std::string hitAt(Point p) {
    // The button and the root view are matched by identity before falling back to kind(), so any
    // other view is named only by its kind, such as "view", "scroll" or "alert".
    auto hit = window->hitTest(p);
    if (!hit) return "nothing";
    if (hit == screen->button) return "button";
    if (hit == screen->view()) return "screen";
    return hit->kind();
  }
  bool numbered() {
    // A fresh rendering is scanned for the button's element. A number above zero means the
    // inspector offers it as reachable, and a button missing from the rendering counts as not
    // numbered.
    for (auto& e : Inspector().rendering().elements)
      if (e.view == screen->button) return e.number > 0;
    return false;
  }

  std::shared_ptr<ButtonScreen> screen;
  std::shared_ptr<Window> window;
};

TEST_F(HitTestTest, ATapReachesOnlyWhatTheTopmostViewUnderTheFingerLetsThrough) {
  struct Case {
    const char* name;
    std::function<void(HitTestTest&)> arrange;
    const char* atCentre;  // what the window hits at the button's centre (70, 120)
    bool reachable;        // numbered in the drawing, and a tap by its text lands
  };
  const Case kCases[] = {
      {"alone", [](HitTestTest&) {}, "button", true},
      {"covered by a later view",
       [](HitTestTest& t) {
         // Covers the whole 375 x 667 screen and takes touches, so the centre hits this view and
         // no part of the button stays reachable.
         t.cover({0, 0, 375, 667});
       },
       "view", false},
      {"under a view that takes no touches",
       [](HitTestTest& t) {
         t.cover({0, 0, 375, 667}, false);
       },
       "button", true},
      {"under a hidden view",
       [](HitTestTest& t) {
         t.cover({0, 0, 375, 667})->setHidden(true);
       },
       "button", true},
      {"under a view of alpha 0",
       [](HitTestTest& t) {
         t.cover({0, 0, 375, 667})->setAlpha(0);
       },
       "button", true},
      {"under a dimmed view (alpha 0.5)",
       [](HitTestTest& t) {
         // Unlike alpha 0, half alpha still blocks: the faded view takes the touch.
         t.cover({0, 0, 375, 667})->setAlpha(0.5);
       },
       "view", false},
      {"covered but for its right end",
       [](HitTestTest& t) {
         // The cover spans x 0 to 110 and the button spans 20 to 120. The centre (70, 120) hits
         // the cover, but the uncovered strip from 110 to 120 keeps the button reachable.
         t.cover({0, 0, 110, 667});
       },
       "view", true},
      {"covered beneath its bottom edge only",
       [](HitTestTest& t) {
         // The cover starts at y 139, below the centre's 120, and overlaps only the button's last
         // point row (100 to 140), so the centre still hits the button.
         t.cover({0, 139, 375, 10});
       },
       "button", true},
      {"hidden", [](HitTestTest& t) { t.screen->button->setHidden(true); }, "screen", false},
      {"of alpha 0", [](HitTestTest& t) { t.screen->button->setAlpha(0); }, "screen", false},
      {"taking no touches", [](HitTestTest& t) { t.screen->button->setUserInteractionEnabled(false); }, "screen",
       false},
      {"in a view that takes no touches",
       [](HitTestTest& t) {
         auto box = t.cover({0, 0, 375, 300}, false);
         // The box's frame contains the button, but because the box takes no touches the hit falls
         // through to the screen.
         box->addSubview(t.screen->button);
       },
       "screen", false},
      {"below the screen",
       [](HitTestTest& t) {
         // At y 680 the button starts below the 667-point screen, so none of it is drawn or
         // reachable.
         t.screen->button->setFrame({20, 680, 100, 40});
       },
       "screen", false},
      {"half off the screen's right edge",
       [](HitTestTest& t) {
         // Spanning x 325 to 425 leaves 50 points on the 375-wide screen, which keeps the button
         // reachable while the centre now hits the bare screen.
         t.screen->button->setFrame({325, 100, 100, 40});
       },
       "screen", true},
      {"outside the sized view holding it",
       [](HitTestTest& t) {
         auto box = t.cover({0, 0, 50, 50});
         // The 50 x 50 box clips its subview, and the button's frame lies wholly below the box's y
         // 50.
         box->addSubview(t.screen->button);  // drawn at (20, 100) in the box, below its bottom edge
       },
       "screen", false},
      {"in a view nobody sized",
       [](HitTestTest& t) {
         // A default-constructed box does not clip here: the button is still hit and numbered at
         // its own frame.
         auto box = std::make_shared<View>();
         box->addSubview(t.screen->button);
         t.screen->view()->addSubview(box);
       },
       "button", true},
      {"scrolled out of its scroll view",
       [](HitTestTest& t) {
         auto list = std::make_shared<ScrollView>(Rect{0, 0, 375, 300});
         list->setContentSize({375, 1000});
         list->addSubview(t.screen->button);
         // An offset of 200 moves the button's content rows 100 to 140 up to -100 to -60. That is
         // above the list's visible area, so the list itself takes the centre point.
         list->setContentOffset({0, 200});
         t.screen->view()->addSubview(list);
       },
       "scroll", false},
      {"beneath an alert", [](HitTestTest&) { AlertView::create("提示", "", {}, "好")->show(); }, "alert", false},
      {"while the screen ignores touches", [](HitTestTest&) { Application::shared().beginIgnoringInteractionEvents(); },
       "nothing", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new application, screen and window for every row. The TearDown at the end of the iteration
    // resets the application before the next row starts.
    SetUp();
    c.arrange(*this);
    // All four checks read the same scene: the window's hit test, the inspector's numbering, a tap
    // by text and the counter that the button's action increments.
    EXPECT_EQ(hitAt({70, 120}), c.atCentre);
    EXPECT_EQ(numbered(), c.reachable);
    EXPECT_EQ(Inspector().tap("go"), c.reachable);
    EXPECT_EQ(screen->taps, c.reachable ? 1 : 0);
    TearDown();
  }
}

TEST_F(HitTestTest, ATextHandsItsTouchToTheViewBeneathItOnlyWhenNothingCoversIt) {
  // A caption drawn over a wide button: a finger on the caption presses the button, as on the phone.
  auto caption = std::make_shared<Label>("出发");
  // The caption spans x 30 to 90 and y 110 to 130, wholly inside the button. The label does not
  // take the touch itself, so tapping it presses the button.
  caption->setFrame({30, 110, 60, 20});
  screen->view()->addSubview(caption);
  Inspector inspector;
  EXPECT_TRUE(inspector.tap("出发"));
  EXPECT_EQ(screen->taps, 1);

  // A pop-up over the whole screen: the caption still shows through the dim layer, but a finger lands on the
  // pop-up; only its own control takes a tap.
  auto popup = cover({0, 0, 375, 667});
  auto dim = std::make_shared<View>(Rect{0, 0, 375, 667});
  // The half-transparent layer keeps the caption in the rendering while the pop-up beneath it
  // takes every touch.
  dim->setAlpha(0.5);
  popup->addSubview(dim);
  auto close = std::make_shared<ImageView>("x");
  close->setFrame({172, 577, 30, 30});
  // Interaction is switched on so the close image can take the tap action added next. The image
  // sits at x 172 to 202, y 577 to 607.
  close->setUserInteractionEnabled(true);
  int closed = 0;
  close->addTapAction(popup, [&closed] { ++closed; });
  popup->addSubview(close);
  EXPECT_FALSE(inspector.tap("出发"));
  EXPECT_FALSE(inspector.tap("go"));
  EXPECT_EQ(screen->taps, 1);
  const std::string text = inspector.render();
  // The button is still drawn but unnumbered. Numbering goes to what the pop-up lets a finger
  // reach, so the close image becomes #1.
  EXPECT_THAT(text, HasSubstr("[go]\n"));
  EXPECT_THAT(text, Not(HasSubstr("#1 [go]")));
  EXPECT_THAT(text, HasSubstr("#1 <x>"));
  EXPECT_TRUE(inspector.tap("#1"));
  EXPECT_EQ(closed, 1);
  // A covered control gives no scroll view either.
  EXPECT_EQ(inspector.scrollView("go"), nullptr);
}

TEST_F(HitTestTest, ATouchAtAPointGoesToWhatIsOnTopThere) {
  // The right half of the button lies under a view that takes touches.
  auto over = cover({70, 0, 305, 667});
  int covered = 0;
  over->addTapAction(over, [&covered] { ++covered; });
  Inspector inspector;
  // The point is taken inside the matched view: (10, 20) lands at screen x 30, left of the cover.
  EXPECT_TRUE(inspector.touch("go", {10, 20}));
  EXPECT_EQ(screen->taps, 1);
  // (90, 20) lands at screen x 110, under the cover. The touch is refused rather than handed to
  // the cover, so neither counter moves.
  EXPECT_FALSE(inspector.touch("go", {90, 20})) << "the point is covered";
  EXPECT_EQ(covered, 0);
  EXPECT_EQ(screen->taps, 1);
}

TEST_F(HitTestTest, WhatLiesOffTheScreenIsNotDrawn) {
  struct Case {
    const char* name;
    Rect frame;
    bool drawn;
  };
  // The screen is 375 x 667. A frame starting exactly at y 667 or x 375 lies outside, while one
  // crossing the bottom edge is partly on screen and so is drawn.
  const Case kCases[] = {
      {"inside", {0, 600, 200, 30}, true},
      {"across the bottom edge", {0, 650, 200, 30}, true},
      {"below the screen", {0, 667, 200, 30}, false},
      {"above the screen", {0, -40, 200, 30}, false},
      {"right of the screen", {375, 100, 200, 30}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto label = std::make_shared<Label>("页脚");
    label->setFrame(c.frame);
    screen->view()->addSubview(label);
    EXPECT_EQ(Inspector().hasText("页脚"), c.drawn);
    // Removed so the next case sees only its own label.
    label->removeFromSuperview();
  }
}

// A screen laid out by its own view's height: a bar along its bottom edge.
class BarScreen : public ViewController {
 public:
  void viewDidLoad() override {
    bar = std::make_shared<Button>("立即支付");
    // The bar's y and width are read from the root view's frame at load, so the container must
    // size the view before loading it for the bar to sit on its bottom edge.
    bar->setFrame({0, view()->frame().height - 50, view()->frame().width, 50});
    view()->addSubview(bar);
  }
  std::shared_ptr<Button> bar;
};

TEST_F(HitTestTest, AScreenOfANavigationStackFillsTheScreenBelowTheBarOrAllOfItWhenTheBarIsHidden) {
  auto first = ViewController::create<ButtonScreen>();
  auto nav = ViewController::create<NavigationController>(first);
  auto shown = showWindow(nav);
  for (bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "bar hidden" : "bar shown");
    nav->setNavigationBarHidden(hidden);
    // A new screen is pushed each round after the bar state is set, so its view is sized for that
    // state when it loads.
    auto pushed = ViewController::create<BarScreen>();
    nav->pushViewController(pushed, false);
    // With the bar shown, the pushed view starts 64 points down and is 603 high. With the bar
    // hidden, it fills all 667.
    const double top = hidden ? 0 : 64;
    EXPECT_EQ(pushed->view()->convertToRoot({0, 0}), (Point{0, top}));
    EXPECT_EQ(pushed->view()->frame(), (Rect{0, 0, 375, 667 - top}));
    if (hidden) {
      // With the bar hidden, the BarScreen's bar spans y 617 to 667, so (187, 660) hits it.
      EXPECT_EQ(shown->hitTest({187, 660}), pushed->bar) << "the bottom bar lies on the screen's bottom edge";
      EXPECT_THAT(Inspector().render(), HasSubstr("#1 [立即支付]"));
    }
    // Popping returns the stack to the first screen, so the next round pushes onto the same base.
    nav->popViewControllerAnimated(false);
  }
}

}  // namespace
}  // namespace selvaro::testing

namespace selvaro::testing {
namespace {

// What covers a view is named as a person names it, whatever it is.
TEST_F(HitTestTest, WhatCoversAViewIsNamedByItsKindAndTitle) {
  Inspector inspector;
  // Before any case runs nothing covers the button, so the returned cover holds no view.
  EXPECT_EQ(inspector.coverOf(*screen->button).view, nullptr);
  struct Case {
    const char* what;
    std::function<void()> show;
    std::string named;
  };
  const Case kCases[] = {
      {"a pop-up laid over the screen",
       [this] {
         cover({0, 0, 375, 667})->addSubview(std::make_shared<Label>("费用说明"));
       },
       "the pop-up \"费用说明\""},
      {"an alert", [] { AlertView::create("提示", "请稍候", {}, "好", {})->show(); }, "the alert \"提示\""},
      {"an action sheet", [this] { ActionSheet::create("", {}, "取消", {"登出"})->showInView(screen->view().get()); },
       "the action sheet"},
      {"a presented screen",
       [this] {
         auto photos = ViewController::create<ViewController>();
         photos->setTitle("照片");
         screen->presentViewController(photos, false);
       },
       "the screen \"照片\""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    c.show();
    // The main loop is drained before checking, and again after cleaning up, so queued work from
    // showing and dismissing has run.
    runLoop();
    EXPECT_EQ(inspector.coverOf(*screen->button).name, c.named);
    EXPECT_FALSE(numbered());
    // Away again for the next case.
    for (auto& alert : inspector.alerts()) alert->dismiss();
    for (auto& sheet : inspector.actionSheets()) sheet->dismiss();
    screen->dismissViewControllerAnimated(false);
    if (screen->view()->subviews().back() != screen->button) screen->view()->subviews().back()->removeFromSuperview();
    runLoop();
    // The test stops if cleanup left the button covered, since later rows would otherwise fail for
    // the wrong reason.
    ASSERT_TRUE(numbered());
  }
}

// The key window of an app in the background is off the screen: the home screen shows its icon, and no touch
// reaches it until it comes back.
TEST_F(HitTestTest, AnAppInTheBackgroundTakesNoTouchAndShowsOnlyItsIcon) {
  auto& app = Application::shared();
  app.launch(nullptr);
  window->makeKeyAndVisible();
  app.setApplicationIconBadgeNumber(3);
  Inspector inspector;
  // The window must reach the button before backgrounding, or the checks that follow would prove
  // nothing.
  ASSERT_TRUE(window->reach(*screen->button));

  app.enterBackground();
  EXPECT_FALSE(window->reach(*screen->button));
  // In the background the whole rendering is the home screen line plus the badge set above.
  EXPECT_EQ(inspector.render(), "== home screen ==\n(app icon badge 3)\n");
  EXPECT_FALSE(inspector.tap("go"));
  EXPECT_FALSE(inspector.touch("go", {1, 1}));
  EXPECT_EQ(screen->taps, 0);

  // Coming back restores touches without rebuilding the window; the earlier refused taps left the
  // count at 0.
  app.enterForeground();
  EXPECT_TRUE(inspector.tap("go"));
  EXPECT_EQ(screen->taps, 1);
}

}  // namespace
}  // namespace selvaro::testing
