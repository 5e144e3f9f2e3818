// Where the city home leads: the product pages and lists behind the rows, the service buttons and the bottom
// button, the trip button signed in and out, the city title and the scanner.

#include "HomeFixture.h"
#include "app/models/SLCountryInfoModel.h"
#include "app/session/SessionRecord.h"
#include "app/ui/login/SLLoginViewController.h"
#include "app/ui/login/SLTestLoginViewController.h"
#include "catalogue/SLProductListViewController.h"
#include "catalogue/SLSaoyiSaoViewController.h"
#include "catalogue/SLWantDressViewController.h"
#include "catalogue/SLWebViewController.h"
#include "catalogue/home/SLHomeCarTravelCell.h"
#include "catalogue/home/SLHomeCarTravelLastCellTableViewCell.h"
#include "catalogue/home/SLHomeSpliceListCell.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "trips/list/SLCheckTravelMainViewController.h"

namespace selvaro {
namespace {

const Value kTokyo = {{"name", "东京"}, {"country_id", "3"}, {"city_id", "17"}};

// A loaded home showing two hot car-tour groups of three products and two carpools.
class HomeRowsTest : public HomeTest {
 protected:
  void SetUp() override {
    pushPicked(kTokyo);
    replyLatest("/city/theme", themeOf({"locals", "car", "hotel"}));
    replyLatest("/city/car", groups(2, 3));
    home->headerView()->tapSegment(1);
    app.advance(ScrollView::kAnimationSeconds);
    replyLatest("/city/sharecar", carpools(2));
    home->headerView()->tapSegment(0);
    app.advance(1);
  }
  std::shared_ptr<TableViewCell> row(TableView& table, int r) {
    table.scrollToRowAtIndexPath({0, r}, TableViewScrollPosition::Top, false);
    return table.cellForRowAtIndexPath({0, r});
  }
  // The screen pushed by the action, popped again so the next case starts from the home.
  std::shared_ptr<ViewController> pushedBy(const std::function<void()>& action) {
    action();
    app.runUntilIdle();
    auto top = nav->topViewController();
    if (top != home) nav->popToViewController(home, false);
    app.runUntilIdle();
    return top;
  }
};

TEST_F(HomeRowsTest, RowsOpenProductPagesAndLists) {
  struct Case {
    const char* name;
    std::function<void()> action;
    const char* pageId;  // a product page with this id, or a list
    const char* theme;
    bool hotComeIn = false;
    const char* tagsId = "";
  };
  auto group = [&](int r) { return std::dynamic_pointer_cast<SLHomeCarTravelCell>(row(*home->tableView0(), r)); };
  auto carpool = [&](int r) { return std::dynamic_pointer_cast<SLHomeSpliceListCell>(row(*home->tableView1(), r)); };
  const Case kCases[] = {
      {"third page of the second group", [&] { group(1)->productPages().at(1)->tap(); }, "201", "locals"},
      {"count button of a group", [&] { group(1)->moreProButton()->tap(); }, nullptr, "locals", true, "tag1"},
      {"cover of a group", [&] { group(0)->coverButton()->tap(); }, nullptr, "locals", true, "tag0"},
      {"查看更多",
       [&] {
         auto last = std::dynamic_pointer_cast<SLHomeCarTravelLastCellTableViewCell>(row(*home->tableView0(), 2));
         last->moreBtn()->tap();
       },
       nullptr, ""},
      {"参与拼车 of the second carpool", [&] { carpool(1)->comeInBtn()->tap(); }, "c1", "hotel"},
      {"我要拼车",
       [&] {
         home->headerView()->tapSegment(1);
         home->bottomBtn()->tap();
       },
       nullptr, "hotel"},
      {"service button 101", [&] { home->headerView()->serviceButtons().at(1)->tap(); }, nullptr, "car"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto pushed = pushedBy(c.action);
    if (c.pageId) {
      auto page = as<SLWebViewController>(pushed);
      ASSERT_TRUE(page);
      EXPECT_EQ(page->id(), c.pageId);
      EXPECT_EQ(page->theme(), c.theme);
    } else {
      auto list = as<SLProductListViewController>(pushed);
      ASSERT_TRUE(list);
      EXPECT_EQ(list->theme(), c.theme);
      EXPECT_EQ(list->country_info(), home->country_info()) << "the same city model";
      EXPECT_EQ(list->isHotComeIn(), c.hotComeIn);
      if (c.hotComeIn) {
        EXPECT_EQ(list->tags_id(), c.tagsId);
      }
    }
  }
}

TEST_F(HomeRowsTest, ServiceButtonOutsideTheTableOpensAListWithoutTheme) {
  Button stray;
  stray.setTag(42);
  home->homeHeaderViewArrayButtonsActionToTurn(*home->headerView(), stray, 42);
  app.runUntilIdle();
  auto list = as<SLProductListViewController>(nav->topViewController());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->theme(), "");
}

TEST(HomeTripButton, SignedInGoesToTheTripListSignedOutPresentsTheChooser) {
  struct Case {
    const char* name;
    const char* nonce;    // null: absent
    const char* fortest;  // null: absent
    bool tripsBelow;
    enum { kPushTrips, kPopToTrips, kFullChooser, kReducedChooser } expect;
  };
  const Case kCases[] = {
      {"signed in", "n-1", nullptr, false, Case::kPushTrips},
      {"signed in over the trip list", "n-1", nullptr, true, Case::kPopToTrips},
      {"signed out", nullptr, nullptr, false, Case::kFullChooser},
      {"empty nonce", "", "false", false, Case::kFullChooser},
      {"signed out, reduced login", nullptr, "true", true, Case::kReducedChooser},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    HomeScreen s;
    if (c.nonce) UserDefaults::standard().setString(keys::kNonce, c.nonce);
    if (c.fortest) UserDefaults::standard().setString(keys::kForTest, c.fortest);
    std::shared_ptr<ViewController> trips = ViewController::create<SLCheckTravelMainViewController>();
    s.showStack(c.tripsBelow ? std::vector<std::shared_ptr<ViewController>>{trips}
                             : std::vector<std::shared_ptr<ViewController>>{});
    s.pushPicked(kTokyo);
    size_t depth = s.nav->viewControllers().size();
    s.home->headerView()->tripButton()->tap();
    s.app.runUntilIdle();
    auto presented = s.app.window()->presentedViewControllers();
    switch (c.expect) {
      case Case::kPushTrips:
        EXPECT_TRUE(as<SLCheckTravelMainViewController>(s.nav->topViewController()));
        EXPECT_EQ(s.nav->viewControllers().size(), depth + 1);
        break;
      case Case::kPopToTrips:
        EXPECT_EQ(s.nav->topViewController(), trips);
        break;
      case Case::kFullChooser:
      case Case::kReducedChooser: {
        EXPECT_EQ(s.nav->topViewController(), s.home);
        ASSERT_EQ(presented.size(), 1u);
        auto flow = as<NavigationController>(presented[0]);
        ASSERT_TRUE(flow);
        EXPECT_TRUE(flow->navigationBarHidden());
        auto chooser = flow->viewControllers().at(0);
        EXPECT_EQ(as<SLTestLoginViewController>(chooser) != nullptr, c.expect == Case::kReducedChooser);
        EXPECT_EQ(as<SLLoginViewController>(chooser) != nullptr, c.expect == Case::kFullChooser);
        break;
      }
    }
  }
}

TEST(HomeTitle, CityTitleLeadsToTheCitySelection) {
  for (bool selectionBelow : {false, true}) {
    SCOPED_TRACE(selectionBelow);
    HomeScreen s;
    auto selection = ViewController::create<SLWantDressViewController>();
    s.showStack(selectionBelow ? std::vector<std::shared_ptr<ViewController>>{selection}
                               : std::vector<std::shared_ptr<ViewController>>{});
    s.pushPicked(kTokyo);
    size_t depth = s.nav->viewControllers().size();
    ASSERT_TRUE(s.inspector.tap("东京"));
    s.app.runUntilIdle();
    if (selectionBelow) {
      EXPECT_EQ(s.nav->topViewController(), selection);
    } else {
      EXPECT_TRUE(as<SLWantDressViewController>(s.nav->topViewController()));
      EXPECT_EQ(s.nav->viewControllers().size(), depth + 1);
    }
  }
}

TEST_F(HomeTest, ScanButtonPushesTheScanner) {
  pushPicked(kTokyo);
  home->headerView()->scanButton()->tap();
  app.runUntilIdle();
  EXPECT_TRUE(as<SLSaoyiSaoViewController>(nav->topViewController()));
}

}  // namespace
}  // namespace selvaro
