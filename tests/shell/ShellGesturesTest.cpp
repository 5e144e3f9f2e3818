// The shell as a person's hands on the app's own screens: `back` presses what the screen offers as its way back,
// swipes, drags, scrolls and pulls go through the scroll callbacks the screens read, and the delete key edits
// through the same path as typing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "app/login_form/LoginFormFixture.h"
#include "app/ui/SLNewFeatureViewController.h"
#include "app/ui/login/SLLoginByPhoneViewController.h"
#include "app/ui/login/SLResgisterViewController.h"
#include "catalogue/SLMainViewController.h"
#include "catalogue/SLProductListViewController.h"
#include "catalogue/SLWantDressViewController.h"
#include "catalogue/home/HomeFixture.h"
#include "catalogue/page/PageFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "shell/Shell.h"

namespace selvaro {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Runs shell lines one by one and keeps what they printed.
class Hands {
 public:
  // `out_` is declared before `shell_`, so it is built first. The shell is handed a stream that
  // already exists.
  Hands() : shell_(out_) {}
  // The output of the line alone.
  std::string run(const std::string& line) {
    // Emptying the buffer first makes `run` return only what this one line printed.
    out_.str("");
    shell_.execute(line, true);
    return out_.str();
  }

 private:
  std::ostringstream out_;
  Shell shell_;
};

class ShellBackOnHome : public HomeTest {};

// With the city selection pushed over a city home, one `back` must leave only the root on the
// stack.
TEST_F(ShellBackOnHome, CitySelectionAboveACityHomeGoesBackToTheStartScreen) {
  pushPicked({{"name", "东京"}, {"country_id", "3"}, {"city_id", "17"}});
  auto cities = ViewController::create<SLWantDressViewController>();
  nav->pushViewController(cities, false);
  app.runUntilIdle();
  Hands hands;
  EXPECT_THAT(hands.run("back"), Not(HasSubstr("error")));
  // The harness clock moves on a second before the stack is inspected.
  app.advance(1);
  EXPECT_EQ(nav->topViewController(), root) << "the city home below would show the city just left";
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

class ShellBackOnPage : public ProductPageTest {};

// On the product page, `back` first steps back through the web view's history. Only when no
// history is left does it close the page.
TEST_F(ShellBackOnPage, TheProductPageStepsBackThroughItsHistoryBeforeClosing) {
  open("500");
  finishLoad({productUrl("600")});
  follow(0);
  ASSERT_EQ(web->currentUrl(), productUrl("600"));
  Hands hands;
  hands.run("back");
  app.runUntilIdle();
  EXPECT_EQ(top(), page) << "one page back, still on the product page";
  // The load started by the first `back` must finish before the URL can read as product 500.
  finishLoad();
  EXPECT_EQ(web->currentUrl(), productUrl("500"));
  hands.run("back");
  app.advance(1);
  EXPECT_NE(top(), page) << "no history left: the page closes";
}

class ShellBackOnRegistration : public ::testing::Test, public testing::LoginFlow<SLResgisterViewController> {};

// With the registration flow shown, `back` closes the whole flow.
TEST_F(ShellBackOnRegistration, TheArrowClosesTheFlowInsteadOfShowingTheChooser) {
  Hands hands;
  ASSERT_TRUE(flowShown());
  EXPECT_THAT(hands.run("back"), Not(HasSubstr("error")));
  app.advance(1);
  EXPECT_FALSE(flowShown());
}

TEST(ShellGuide, SwipingToTheLastPageLeadsOut) {
  AppHarness app;
  auto guide = ViewController::create<SLNewFeatureViewController>();
  app.window()->setRootViewController(guide);
  app.window()->makeKeyAndVisible();
  app.runUntilIdle();

  Hands hands;
  std::string first = hands.run("show");
  EXPECT_THAT(first, HasSubstr("(page 1 of 3)"));
  EXPECT_THAT(first, HasSubstr("宣传页1.png"));
  EXPECT_THAT(first, Not(HasSubstr("宣传页2.png")));
  // Only the visible guide page is drawn, so the way out on page 3 gets no number yet.
  EXPECT_THAT(first, Not(HasSubstr("#1"))) << "the way out lies on the last page, out of sight";
  EXPECT_THAT(hands.run("swipe right"), HasSubstr("error: already at the first page"));
  EXPECT_THAT(hands.run("swipe left"), HasSubstr("page 2\n"));
  std::string last = hands.run("swipe left");
  EXPECT_THAT(last, HasSubstr("(page 3 of 3)"));
  EXPECT_THAT(last, HasSubstr("#1 "));
  EXPECT_THAT(hands.run("swipe left"), HasSubstr("error: already at the last page"));
  // Tapping the way out on the last page swaps the window's root for a navigation controller.
  hands.run("tap #1");
  EXPECT_TRUE(std::dynamic_pointer_cast<SLBaseNavController>(app.window()->rootViewController()));
}

class ShellCityHome : public HomeTest {
 protected:
  // The segment 0 requests are answered first. Segment 1 is then opened so its share-car request
  // is sent and answered, and the home is returned to segment 0.
  void SetUp() override {
    pushPicked({{"name", "东京"}, {"country_id", "3"}, {"city_id", "17"}});
    replyLatest("/city/theme", themeOf({"locals"}));
    replyLatest("/city/car", groups(4));
    home->headerView()->tapSegment(1);
    app.advance(ScrollView::kAnimationSeconds);
    replyLatest("/city/sharecar", carpools(6));
    home->headerView()->tapSegment(0);
    app.advance(1);
  }
};

TEST_F(ShellCityHome, OnlyTheShownPageIsDrawnAndTappable) {
  ASSERT_TRUE(home->tableView1());
  Hands hands;
  std::string drawn = hands.run("show");
  EXPECT_THAT(drawn, HasSubstr("(page 1 of 2)"));
  EXPECT_THAT(drawn, HasSubstr("线路0"));
  EXPECT_THAT(drawn, Not(HasSubstr("参与拼车")));
  // A label on the hidden page cannot be tapped; the refusal says which side it lies on.
  EXPECT_THAT(hands.run("tap 参与拼车"),
              HasSubstr("error: \"参与拼车\" lies to the right of what the pager shows, which does not move under a "
                        "finger"));
  // Only the segmented control pages the city home; a bare swipe names the pagers that do move, and each named
  // swipe turns its own.
  std::string several = hands.run("swipe left");
  // A bare swipe lists every pager that moves, each by a label it shows. Each named swipe then
  // turns that pager alone.
  EXPECT_THAT(several, HasSubstr("error: several move sideways: `swipe left 线路0`, `swipe left 线路1`; name one\n"));
  for (const char* line : {"swipe left 线路0", "swipe left 线路1"}) {
    SCOPED_TRACE(line);
    EXPECT_THAT(hands.run(line), HasSubstr("page 2\n"));
  }

  // The segmented control does page the city home, which brings the share-car page into view.
  hands.run("tap 正在拼车");
  app.advance(1);
  drawn = hands.run("show");
  EXPECT_THAT(drawn, HasSubstr("(page 2 of 2)"));
  EXPECT_THAT(drawn, HasSubstr("参与拼车"));
  EXPECT_THAT(drawn, Not(HasSubstr("线路0")));
}

TEST_F(ShellCityHome, DraggingTheTableCollapsesTheHeaderAndTheSpeedPlacesTheBottomButton) {
  const double height = Window::screenBounds().height;
  Hands hands;
  hands.run("tap 正在拼车");
  app.advance(1);
  ASSERT_FALSE(home->bottomBtn()->hidden());
  // After this drag the header rests at y −185. The bottom button drops to the screen height,
  // below the visible area.
  EXPECT_THAT(hands.run("drag table 300 0.5"), Not(HasSubstr("error")));
  EXPECT_EQ(home->headerView()->frame().y, -185) << "collapsed: only the segmented control stays";
  EXPECT_EQ(home->bottomBtn()->frame().y, height) << "a fast drag up hides the button below the screen";
  // A drag of −20 brings the button back to 45 points above the screen bottom.
  hands.run("drag table -20");
  EXPECT_EQ(home->bottomBtn()->frame().y, height - 45);
  EXPECT_THAT(hands.run("show"), HasSubstr("[我要拼车]"));
  hands.run("pull table");
  EXPECT_EQ(home->tableView1()->contentOffset().y, -240) << "pulled past the top, it rests at the top";
  EXPECT_EQ(home->headerView()->frame().y, 0);
}

class ShellProductList : public HomeTest {};

// The list reports 7 products and the first page holds 5. Scrolling to the end shows the footer,
// which requests pageNo 2. That page holds the last 2, and a further request answered with an
// empty page removes the footer.
TEST_F(ShellProductList, ScrollingToTheEndLoadsEachPageThroughTheFooter) {
  showStack();
  auto list = ViewController::create<SLProductListViewController>();
  auto model = std::make_shared<SLCountryInfoModel>();
  model->setAttributes({{"country_id", "3"}, {"city_id", "41"}});
  list->setCountry_info(model);
  list->setTheme("car");
  nav->pushViewController(list, false);
  app.runUntilIdle();
  auto products = [](int first, int n) {
    Value out = Value::array();
    for (int i = first; i < first + n; ++i)
      out.push_back({{"id", "p" + std::to_string(i)}, {"title", "产品" + std::to_string(i)}, {"price", "100"}});
    return out;
  };
  replyLatest("/service/plist", {{"count", 7}, {"list", products(1, 5)}});
  Hands hands;
  // The table scrolls but does not page, so a sideways swipe on it is refused.
  EXPECT_THAT(hands.run("swipe left table"), HasSubstr("error: the table does not page"));
  std::string drawn = hands.run("show");
  EXPECT_THAT(drawn, HasSubstr("more below)"));
  EXPECT_THAT(drawn, Not(HasSubstr("加载更多")));

  hands.run("scroll table 100000");
  ASSERT_EQ(sent("/service/plist").size(), 2u) << "the footer came into view: the next page";
  EXPECT_THAT(form(sent("/service/plist").back()),
              ::testing::Contains(std::pair<std::string, std::string>("pageNo", "2")));
  replyLatest("/service/plist", {{"count", 7}, {"list", products(6, 2)}});
  // A long drag over the end triggers a third request. It is answered empty, which ends the list.
  hands.run("drag table 100000");
  replyLatest("/service/plist", {{"count", 7}, {"list", Value::array()}});
  EXPECT_EQ(sent("/service/plist").size(), 3u);
  EXPECT_FALSE(list->proListTable()->loadMoreFooter()) << "the empty page ends the list";
  EXPECT_THAT(hands.run("show"), HasSubstr("产品7"));
}

class ShellDeleteOnLogin : public ::testing::Test, public testing::LoginFlow<SLLoginByPhoneViewController> {};

TEST_F(ShellDeleteOnLogin, TheDeleteKeyRunsTheFormsDeletionRules) {
  // The fields are collected in rendering order; the test takes the first as the account and the
  // second as the code.
  auto fields = [this] {
    std::vector<std::shared_ptr<TextField>> out;
    for (auto& e : ui.rendering().elements)
      if (auto f = std::dynamic_pointer_cast<TextField>(e.view)) out.push_back(f);
    return out;
  };
  ASSERT_GE(fields().size(), 2u);
  auto account = fields()[0];
  auto code = fields()[1];
  Hands hands;
  ASSERT_TRUE(ui.type(account->placeholder(), "138"));
  ASSERT_TRUE(ui.type(code->placeholder(), "4321"));

  // A count deletes that many trailing characters: 4321 minus 2 gives 43.
  EXPECT_THAT(hands.run("delete \"" + code->placeholder() + "\" 2"), Not(HasSubstr("error")));
  EXPECT_EQ(code->text(), "43");
  // Without a count, one character goes: 138 becomes 13.
  hands.run("delete \"" + account->placeholder() + "\"");
  EXPECT_EQ(account->text(), "13");
  EXPECT_EQ(code->text(), "43") << "only the account's last character clears the code";
  hands.run("delete \"" + account->placeholder() + "\" 1");
  EXPECT_EQ(account->text(), "1");
  // `clear` empties the account, and with it the code, under the same rule as deleting its last
  // character.
  hands.run("clear \"" + account->placeholder() + "\"");
  EXPECT_EQ(account->text(), "");
  EXPECT_EQ(code->text(), "") << "deleting the account's last character cleared the code";
}

}  // namespace
}  // namespace selvaro
