// A city home that was left while it was still locating, or while its replies were under way, picks up again when
// it comes back into view instead of staying on "正在定位.." or empty.

#include "HomeFixture.h"
#include "platform/device/Location.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace selvaro {
namespace {

const Value kTokyo = {{"name", "东京"}, {"country_id", "3"}, {"city_id", "17"}};

// Covers the home with another screen and uncovers it again, without animation.
struct Cover {
  explicit Cover(HomeScreen& s) : s(s) {
    s.nav->pushViewController(ViewController::create<SLBaseViewController>(), false);
  }
  void leave() {
    s.nav->popToViewController(s.home, false);
    s.app.runUntilIdle();
  }
  HomeScreen& s;
};

TEST_F(HomeTest, LeftBeforeTheFirstFixLocatesAgainOnReturn) {
  pushLocated();
  Cover cover(*this);  // before the fix is delivered
  app.runUntilIdle();
  app.advance(2);
  EXPECT_FALSE(home->locationModel());
  EXPECT_TRUE(sent("/city/theme").empty());
  EXPECT_EQ(LocationManager::updatingCount(), 0u);

  cover.leave();
  app.advance(1.0);
  ASSERT_TRUE(home->locationModel());
  EXPECT_EQ(home->headerView()->titleLabel()->text(), "東京都");
  EXPECT_EQ(sent("/city/theme").size(), 2u);
}

TEST_F(HomeTest, LeftAfterTheFixDoesNotLocateAgain) {
  pushLocated();
  app.runUntilIdle();
  ASSERT_TRUE(home->locationModel());
  Cover cover(*this);
  cover.leave();
  EXPECT_EQ(LocationManager::updatingCount(), 0u);
}

TEST(HomeReturn, DroppedRepliesAreAskedForAgain) {
  struct Case {
    const char* name;
    const char* cutPath;  // the request whose reply is under way when the screen is left
    std::vector<std::string> resent;
  };
  const Case kCases[] = {
      {"theme", "/city/theme", {"/city/theme"}},
      {"hot car tours", "/city/car", {"/city/car"}},
      {"carpools", "/city/sharecar", {"/city/sharecar"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    HomeScreen s;
    s.pushPicked(kTokyo);
    if (std::string(c.cutPath) != "/city/theme") s.replyLatest("/city/theme", HomeScreen::themeOf({"locals"}));
    if (std::string(c.cutPath) == "/city/sharecar") {
      s.replyLatest("/city/car", HomeScreen::groups(1));
      s.home->headerView()->tapSegment(1);
      s.app.advance(1);
    }
    size_t before = s.sent(c.cutPath).size();
    ASSERT_GE(before, 1u);
    size_t total = s.app.fake().requestCount();

    Cover cover(s);
    s.app.runUntilIdle();
    s.replyLatest(c.cutPath,
                  std::string(c.cutPath) == "/city/theme" ? HomeScreen::themeOf({"locals"}) : HomeScreen::groups(1));
    EXPECT_EQ(s.app.fake().requestCount(), total) << "the reply was dropped";

    cover.leave();
    EXPECT_EQ(s.sent(c.cutPath).size(), before + 1);
    EXPECT_EQ(s.app.fake().requestCount(), total + 1);
    // The new reply is handled.
    if (std::string(c.cutPath) == "/city/theme") {
      s.replyLatest("/city/theme", HomeScreen::themeOf({"locals"}));
      EXPECT_EQ(s.sent("/city/car").size(), 1u);
    } else if (std::string(c.cutPath) == "/city/car") {
      s.replyLatest("/city/car", HomeScreen::groups(3));
      EXPECT_EQ(s.home->arrayDatas0().size(), 3u);
    } else {
      s.replyLatest("/city/sharecar", HomeScreen::carpools(2));
      EXPECT_EQ(s.home->arrayDatas1().size(), 2u);
    }
  }
}

TEST_F(HomeTest, NothingIsAskedAgainWhenNoReplyWasDropped) {
  pushPicked(kTokyo);
  replyLatest("/city/theme", themeOf({"locals"}));
  replyLatest("/city/car", groups(1));
  size_t total = app.fake().requestCount();
  Cover cover(*this);
  app.runUntilIdle();
  cover.leave();
  EXPECT_EQ(app.fake().requestCount(), total);
}

}  // namespace
}  // namespace selvaro
