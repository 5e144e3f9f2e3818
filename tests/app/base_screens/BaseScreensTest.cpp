// The base screen as the catalogue and trip screens inherit it: the login flow on an expired session (one flow
// however many screens are live), the chooser picked by "fortest", the flow flags cleared on load, location start
// and stop, and the first-run guide's only way out.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/session/SLThirdSDKModel.h"
#include "app/session/SessionRecord.h"
#include "app/ui/SLBaseNavController.h"
#include "app/ui/SLBaseViewController.h"
#include "app/ui/SLNewFeatureViewController.h"
#include "app/ui/login/SLLoginViewController.h"
#include "app/ui/login/SLTestLoginViewController.h"
#include "catalogue/SLMainViewController.h"
#include "platform/device/Location.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "sdk/OutsideServices.h"
#include "sdk/im/SimulatedImClient.h"
#include "support/AppHarness.h"

namespace selvaro {
namespace {

// A catalogue or trip screen as far as the base is concerned; it keeps the fixes it is given.
class PlainScreen : public SLBaseViewController {
 public:
  explicit PlainScreen(std::string title) : name_(std::move(title)) {}
  void init() override {
    SLBaseViewController::init();
    setTitle(name_);
  }
  void locationManagerDidUpdateLocations(LocationManager& manager, const std::vector<Location>& locations) override {
    if (!locations.empty()) fixes.push_back({&manager, locations.back()});
  }
  struct Fix {
    LocationManager* manager;
    Location where;
  };
  std::vector<Fix> fixes;

 private:
  std::string name_;
};

class BaseScreenTest : public ::testing::Test {
 protected:
  BaseScreenTest() { LocationManager::reset(); }
  ~BaseScreenTest() override { LocationManager::reset(); }

  // The application's stack with the given screens pushed in order, on the key window.
  std::shared_ptr<SLBaseNavController> showStack(const std::vector<std::shared_ptr<ViewController>>& screens) {
    auto nav = ViewController::create<SLBaseNavController>(screens.front());
    app.window()->setRootViewController(nav);
    app.window()->makeKeyAndVisible();
    for (size_t i = 1; i < screens.size(); ++i) nav->pushViewController(screens[i], false);
    app.runUntilIdle();
    return nav;
  }
  static std::shared_ptr<PlainScreen> screen(const std::string& title) {
    return ViewController::create<PlainScreen>(title);
  }

  AppHarness app;
};

TEST_F(BaseScreenTest, ExpiredSessionWithThreeLiveScreensPresentsExactlyOneLoginFlow) {
  auto& defaults = UserDefaults::standard();
  defaults.setInteger(keys::kChatLoginStatus, 1);
  auto im = OutsideServices::shared().simulatedIm();
  im->init("key");
  im->connectWithToken(
      "im-token", [](const std::string&) {}, [](int) {}, [] {});
  im->completeConnect(SimulatedImClient::ConnectOutcome::kSuccess);
  app.runUntilIdle();
  ASSERT_TRUE(im->isConnected());
  auto nav = showStack({screen("首页"), screen("产品列表"), screen("产品详情")});

  NotificationCenter::defaultCenter().post("login_view_occur");
  app.runUntilIdle();

  const auto& presented = app.window()->presentedViewControllers();
  ASSERT_EQ(presented.size(), 1u);
  auto flow = std::dynamic_pointer_cast<NavigationController>(presented[0]);
  ASSERT_TRUE(flow);
  EXPECT_FALSE(std::dynamic_pointer_cast<SLBaseNavController>(flow)) << "a plain navigation controller";
  EXPECT_TRUE(flow->navigationBarHidden());
  ASSERT_EQ(flow->viewControllers().size(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<SLLoginViewController>(flow->topViewController()));
  EXPECT_EQ(flow->topViewController()->appearance(), ViewController::Appearance::Appeared);
  EXPECT_EQ(Inspector().topViewController(), flow->topViewController());
  EXPECT_EQ(nav->viewControllers().size(), 3u) << "the stack beneath stays as it was";

  EXPECT_EQ(defaults.objectForKey(keys::kChatLoginStatus), Value(0));
  // The store on disk holds it too: the trip list of the next run reads it from there.
  UserDefaults reread(defaults.filePath());
  EXPECT_EQ(reread.integerForKey(keys::kChatLoginStatus), 0);
  EXPECT_FALSE(im->isConnected());
  EXPECT_GE(im->log().count("logout"), 1u);

  // A second expiry while the flow is shown adds nothing.
  NotificationCenter::defaultCenter().post("login_view_occur");
  app.runUntilIdle();
  EXPECT_EQ(app.window()->presentedViewControllers().size(), 1u);
  EXPECT_EQ(app.window()->presentedViewControllers()[0], flow);
}

TEST(BaseScreen, FortestChoosesTheChooser) {
  struct Case {
    const char* name;
    Value fortest;  // null: absent
    bool reduced;
  };
  const Case kCases[] = {{"absent", Value(), false},     {"true", "true", true},     {"false", "false", false},
                         {"capitalised", "True", false}, {"padded", " true", false}, {"empty", "", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    AppHarness local;
    UserDefaults::standard().setObject(keys::kForTest, c.fortest);
    auto only = ViewController::create<PlainScreen>("首页");
    auto nav = ViewController::create<SLBaseNavController>(only);
    local.window()->setRootViewController(nav);
    local.window()->makeKeyAndVisible();
    local.runUntilIdle();
    NotificationCenter::defaultCenter().post("login_view_occur");
    local.runUntilIdle();
    ASSERT_EQ(local.window()->presentedViewControllers().size(), 1u);
    auto flow = std::dynamic_pointer_cast<NavigationController>(local.window()->presentedViewControllers()[0]);
    ASSERT_TRUE(flow);
    auto chooser = flow->topViewController();
    EXPECT_EQ(std::dynamic_pointer_cast<SLTestLoginViewController>(chooser) != nullptr, c.reduced);
    EXPECT_EQ(std::dynamic_pointer_cast<SLLoginViewController>(chooser) != nullptr, !c.reduced);
  }
}

TEST_F(BaseScreenTest, LoadingAnyBaseScreenClearsTheFlowFlags) {
  auto first = screen("首页");
  auto nav = showStack({first});
  auto& flow = SLThirdSDKModel::sharedInstance();
  flow.isLoginToTravel = true;
  flow.isRefresh = true;
  flow.sdkType = SLThirdSDKModel::kAlipay;
  // The screen that set them stays on the stack beneath the new one.
  auto second = screen("我的旅行");
  nav->pushViewController(second, true);
  app.runUntilIdle();
  EXPECT_FALSE(flow.isLoginToTravel);
  EXPECT_FALSE(flow.isRefresh);
  EXPECT_EQ(flow.sdkType, SLThirdSDKModel::kAlipay) << "the flow code is not the base screen's";
  EXPECT_EQ(first->backTitle(), std::optional<std::string>("返回"));
  EXPECT_EQ(second->backTitle(), std::optional<std::string>("返回"));

  second->backAction();
  app.runUntilIdle();
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(nav->topViewController(), first);
}

TEST_F(BaseScreenTest, AReleasedScreenNoLongerReacts) {
  auto gone = screen("订单详情");
  gone->view();
  gone.reset();
  UserDefaults::standard().setInteger(keys::kChatLoginStatus, 1);
  NotificationCenter::defaultCenter().post("login_view_occur");
  app.runUntilIdle();
  EXPECT_EQ(UserDefaults::standard().integerForKey(keys::kChatLoginStatus), 1);
  EXPECT_EQ(OutsideServices::shared().simulatedIm()->log().count("logout"), 0u);
}

TEST_F(BaseScreenTest, StartLocationTwiceReplacesTheManagerAndStopStopsOnlyTheNewOne) {
  auto home = screen("首页");
  showStack({home});
  home->startLocation();
  auto first = home->locationManager;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->authorizationRequests(), (std::vector<std::string>{"always", "whenInUse"}));
  EXPECT_EQ(first->desiredAccuracy(), LocationManager::kAccuracyBest);
  EXPECT_EQ(first->distanceFilter(), 10);
  EXPECT_EQ(first->delegate(), std::dynamic_pointer_cast<LocationManagerDelegate>(home));
  app.runUntilIdle();
  ASSERT_EQ(home->fixes.size(), 1u);
  EXPECT_EQ(home->fixes[0].manager, first.get());

  home->startLocation();
  auto second = home->locationManager;
  ASSERT_NE(second, first);
  home->stopLocation();
  EXPECT_FALSE(second->updating());
  EXPECT_TRUE(first->updating()) << "the first manager is no longer the screen's to stop";

  home->fixes.clear();
  first.reset();  // dropped by its last holder: it delivers nothing more
  LocationManager::setSimulatedLocation(Location{35.0116, 135.7681});
  app.runUntilIdle();
  EXPECT_TRUE(home->fixes.empty());
}

class GuideTest : public BaseScreenTest {
 protected:
  std::shared_ptr<SLNewFeatureViewController> showGuide() {
    auto guide = ViewController::create<SLNewFeatureViewController>();
    app.window()->setRootViewController(guide);
    app.window()->makeKeyAndVisible();
    app.runUntilIdle();
    return guide;
  }
  bool startScreenInstalled() {
    auto nav = std::dynamic_pointer_cast<SLBaseNavController>(app.window()->rootViewController());
    return nav && std::dynamic_pointer_cast<SLMainViewController>(nav->topViewController());
  }
};

TEST_F(GuideTest, PagesTurnOneAtATimeWithoutBouncing) {
  auto guide = showGuide();
  auto sv = guide->sv();
  double width = Window::screenBounds().width;
  EXPECT_EQ(sv->frame(), (Rect{0, 0, width, Window::screenBounds().height}));
  EXPECT_EQ(sv->contentSize(), (Size{3 * width, 0}));
  EXPECT_TRUE(sv->pagingEnabled());
  EXPECT_FALSE(sv->bounces());
  sv->swipe({width * 0.6, 0});
  EXPECT_EQ(sv->horizontalPage(), 1);
  sv->swipe({width * 3, 0});
  EXPECT_EQ(sv->horizontalPage(), 2);
  sv->swipe({width, 0});
  EXPECT_EQ(sv->horizontalPage(), 2) << "no page after the third";
  sv->swipe({0, 200});
  EXPECT_EQ(sv->contentOffset().y, 0) << "horizontal paging only";
}

TEST_F(GuideTest, OnlyTouchesInsideTheAreaOfTheThirdPageLeave) {
  auto guide = showGuide();
  auto sv = guide->sv();
  double width = Window::screenBounds().width;
  double left = (width - 300) / 2;
  // The first two pages have no exit anywhere.
  for (int page = 0; page < 2; ++page) {
    sv->setContentOffset({page * width, 0});
    for (Point p : {Point{width / 2, 400}, Point{left + 1, 251}, Point{10, 10}}) EXPECT_FALSE(sv->tapAt(p));
  }
  sv->setContentOffset({2 * width, 0});
  struct Case {
    const char* name;
    Point at;
    bool leaves;
  };
  const Case kCases[] = {
      {"left of the area", {left - 1, 400}, false},  {"right of the area", {left + 300, 400}, false},
      {"above the area", {width / 2, 249}, false},   {"below the area", {width / 2, 550}, false},
      {"top left corner inside", {left, 250}, true}, {"bottom right corner inside", {left + 299, 549}, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    bool tapped = sv->tapAt(c.at);
    app.runUntilIdle();
    EXPECT_EQ(tapped, c.leaves);
    EXPECT_EQ(startScreenInstalled(), c.leaves);
    if (c.leaves) {
      EXPECT_EQ(app.window()->rootViewController()->appearance(), ViewController::Appearance::Appeared);
      // Put the guide back for the next case.
      app.window()->setRootViewController(guide);
      app.runUntilIdle();
    }
  }
}

}  // namespace
}  // namespace selvaro
