// The start screen's entries: the three panels, the trip entry signed in and out (which chooser, the flag that
// brings the trip list after login), the located city and the city selection, the two return flags, and the
// one-time welcome tip.

#include "StartFixture.h"
#include "app/session/SLThirdSDKModel.h"
#include "app/session/SessionRecord.h"
#include "app/ui/login/SLLoginViewController.h"
#include "app/ui/login/SLTestLoginViewController.h"
#include "catalogue/SLHomeViewController.h"
#include "catalogue/SLWantDressViewController.h"
#include "platform/device/Location.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "trips/list/SLCheckTravelMainViewController.h"

namespace selvaro {
namespace {

template <class T>
bool is(const std::shared_ptr<ViewController>& vc) {
  return std::dynamic_pointer_cast<T>(vc) != nullptr;
}

TEST_F(StartScreenTest, ShowsThreeStackedPanelsWithTheirPicturesAndCaptions) {
  show();
  EXPECT_EQ(main->title(), "青枞旅行");
  struct Case {
    int tag;
    const char* picture;
    const char* icon;
    const char* caption;
  };
  const Case kCases[] = {{1, "bg  行程", "icon xingcheng", "查看我的旅行"},
                         {2, "bg  lvxing", "icon lvxing", "我在旅行中"},
                         {3, "bg  xiangqu", "icon xiangqu", "我想要去..."}};
  double height = 0.333 * Window::screenBounds().height;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    auto panel = main->panel(c.tag);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->imageName(), c.picture);
    EXPECT_EQ(panel->frame(), (Rect{0, (c.tag - 1) * (height + 1), Window::screenBounds().width, height}));
    EXPECT_TRUE(inspector.hasText(c.caption));
    bool hasIcon = false;
    for (auto& child : panel->subviews())
      if (auto image = std::dynamic_pointer_cast<ImageView>(child)) hasIcon |= image->imageName() == c.icon;
    EXPECT_TRUE(hasIcon);
  }
  // The panels' backgrounds only decorate: each panel reads as its icon and caption.
  EXPECT_EQ(inspector.render().find("<bg"), std::string::npos) << inspector.render();
  auto locate = main->locateButton();
  ASSERT_TRUE(locate);
  EXPECT_EQ(locate->superview(), main->panel(2).get());
  EXPECT_EQ(locate->title(), "立即定位");
}

TEST_F(StartScreenTest, LocatedCityAndCitySelectionArePushed) {
  struct Case {
    const char* tap;
    bool home;
  };
  const Case kCases[] = {{"我在旅行中", true}, {"立即定位", true}, {"我想要去...", false}};
  show();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.tap);
    ASSERT_TRUE(inspector.tap(c.tap));
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    auto top = nav->topViewController();
    if (c.home) {
      auto home = std::dynamic_pointer_cast<SLHomeViewController>(top);
      ASSERT_TRUE(home);
      // Located as it is pushed, before any fix has come in.
      ASSERT_TRUE(home->locationManager);
      EXPECT_TRUE(home->locationManager->updating());
      EXPECT_EQ(home->locationManager->authorizationRequests(), (std::vector<std::string>{"always", "whenInUse"}));
    } else {
      EXPECT_TRUE(is<SLWantDressViewController>(top));
    }
    app.runUntilIdle();
    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

TEST_F(StartScreenTest, SignedInTripPanelPushesTheTripList) {
  UserDefaults::standard().setString(keys::kNonce, "nonce-1");
  show();
  ASSERT_TRUE(inspector.tap("查看我的旅行"));
  app.runUntilIdle();
  EXPECT_TRUE(is<SLCheckTravelMainViewController>(nav->topViewController()));
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_FALSE(presented());
  EXPECT_FALSE(SLThirdSDKModel::sharedInstance().isLoginToTravel);
}

// The chooser follows the screen's own copy of "fortest", never the stored one.
TEST(StartTripPanel, SignedOutPresentsTheChooserOfTheScreensSwitch) {
  struct Case {
    const char* name;
    Value nonce;          // null: absent
    Value storedFortest;  // in the defaults before the screen loads
    int reply;            // 0 none yet, 1 reply with "fortest" "false", 2 reply without it, 3 failure
    bool reduced;
  };
  const Case kCases[] = {
      {"before the reply", Value(), "false", 0, true}, {"empty nonce counts as signed out", "", "false", 0, true},
      {"reply false", Value(), "true", 1, false},      {"reply without fortest", Value(), "true", 2, false},
      {"failed check", Value(), "false", 3, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    StartScreen s;
    UserDefaults::standard().setObject(keys::kNonce, c.nonce);
    UserDefaults::standard().setObject(keys::kForTest, c.storedFortest);
    s.show();
    if (c.reply == 1) s.answerVersion({{"version", "1.0"}, {"fortest", "false"}});
    if (c.reply == 2) s.answerVersion({{"version", "1.0"}});
    if (c.reply == 3) s.app.fake().fail("down");
    s.app.runUntilIdle();

    ASSERT_TRUE(s.inspector.tap("查看我的旅行"));
    s.app.runUntilIdle();
    EXPECT_TRUE(SLThirdSDKModel::sharedInstance().isLoginToTravel);
    EXPECT_EQ(s.nav->viewControllers().size(), 1u);
    auto flow = std::dynamic_pointer_cast<NavigationController>(s.presented());
    ASSERT_TRUE(flow);
    EXPECT_FALSE(is<SLBaseNavController>(flow)) << "a plain navigation controller";
    EXPECT_TRUE(flow->navigationBarHidden());
    ASSERT_EQ(flow->viewControllers().size(), 1u);
    auto chooser = flow->viewControllers()[0];
    EXPECT_EQ(is<SLTestLoginViewController>(chooser), c.reduced);
    EXPECT_EQ(is<SLLoginViewController>(chooser), !c.reduced);
  }
}

TEST_F(StartScreenTest, ChangeToTravelListPushesTheTripListOverTheStartScreen) {
  show();
  ASSERT_TRUE(inspector.tap("查看我的旅行"));
  app.runUntilIdle();
  ASSERT_TRUE(presented());
  // The login flow closes, then the form login announces it.
  ASSERT_TRUE(presented()->dismissViewControllerAnimated(true));
  app.runUntilIdle();
  NotificationCenter::defaultCenter().post("CHANGETOTRAVELLIST");
  app.runUntilIdle();
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_EQ(nav->viewControllers()[0], main);
  EXPECT_TRUE(is<SLCheckTravelMainViewController>(nav->topViewController()));
  EXPECT_TRUE(is<SLCheckTravelMainViewController>(inspector.topViewController()));
}

TEST(StartReturnFlags, NextAppearancePushesTheAskedScreensInOrder) {
  struct Case {
    const char* name;
    bool gotoCity;
    bool enterTravel;
  };
  const Case kCases[] = {
      {"neither", false, false}, {"city", true, false}, {"trips", false, true}, {"both", true, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    StartScreen s;
    s.show();
    EXPECT_FALSE(s.main->isEnterTravelMainVC());
    EXPECT_FALSE(s.main->isGotoSelectedCity());
    // As the pay screen or the trip list does: set the flag, then pop to the root.
    s.nav->pushViewController(ViewController::create<SLCheckTravelMainViewController>(), false);
    s.main->setGotoSelectedCity(c.gotoCity);
    s.main->setEnterTravelMainVC(c.enterTravel);
    s.app.runUntilIdle();
    EXPECT_EQ(s.nav->viewControllers().size(), 2u) << "nothing happens before the start screen appears";
    s.nav->popToRootViewControllerAnimated(true);
    s.app.runUntilIdle();

    std::vector<std::string> stack;
    for (auto& vc : s.nav->viewControllers()) {
      if (is<SLMainViewController>(vc))
        stack.push_back("start");
      else if (is<SLWantDressViewController>(vc))
        stack.push_back("city selection");
      else if (is<SLCheckTravelMainViewController>(vc))
        stack.push_back("trip list");
      else
        stack.push_back("other");
    }
    std::vector<std::string> expected = {"start"};
    if (c.gotoCity) expected.push_back("city selection");
    if (c.enterTravel) expected.push_back("trip list");
    EXPECT_EQ(stack, expected);
    EXPECT_EQ(s.nav->topViewController()->appearance(), ViewController::Appearance::Appeared);
    EXPECT_FALSE(s.main->isEnterTravelMainVC());
    EXPECT_FALSE(s.main->isGotoSelectedCity());

    // Cleared: the next return to the root pushes nothing.
    s.nav->popToRootViewControllerAnimated(true);
    s.app.runUntilIdle();
    EXPECT_EQ(s.nav->viewControllers().size(), 1u);
  }
}

TEST(StartWelcome, TipOnlyOnTheFirstStartThenIsFirstIsStored) {
  {
    StartScreen first;
    first.show();
    EXPECT_TRUE(first.inspector.hasText("欢迎使用"));
    UserDefaults reread(UserDefaults::standard().filePath());
    EXPECT_TRUE(reread.boolForKey(keys::kIsFirst));
    EXPECT_EQ(first.app.fake().requestCount(), 1u);
    // The tip fades away on its own.
    first.app.advance(5);
    EXPECT_FALSE(first.inspector.hasText("欢迎使用"));
  }
  StartScreen later;
  UserDefaults::standard().setBool(keys::kIsFirst, true);
  later.show();
  EXPECT_FALSE(later.inspector.hasText("欢迎使用"));
  EXPECT_TRUE(UserDefaults::standard().boolForKey(keys::kIsFirst));
  EXPECT_EQ(later.app.fake().requestCount(), 1u) << "the version check runs on every start";
}

}  // namespace
}  // namespace selvaro
