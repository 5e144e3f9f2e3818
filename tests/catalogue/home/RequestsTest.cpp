// The three requests of the city home: how the current city's ids are prepared, the fields on the wire, the
// signature over the ids and the salt from the settings, the waiting texts, and when the carpool request is held.

#include <algorithm>

#include "HomeFixture.h"
#include "crypto/Digest.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

namespace selvaro {
namespace {

// Computed here rather than through the app's signing code: ascending byte order is the platform's order for the
// ASCII texts used below.
std::string expectedSignature(std::vector<std::string> parts) {
  std::sort(parts.begin(), parts.end());
  std::string joined;
  for (auto& p : parts) joined += p;
  return md5Hex(joined);
}

void expectSignedIds(HomeScreen& s, size_t index, const std::string& path, const std::string& countryId,
                     const std::string& cityId) {
  auto request = s.app.fake().request(index);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.url, Settings::shared().userApiBase() + path);
  FormFields expected = {{"city_id", cityId},
                         {"country_id", countryId},
                         {"signature", expectedSignature({countryId, cityId, HomeScreen::kSalt})}};
  auto fields = s.form(index);
  std::sort(fields.begin(), fields.end());
  EXPECT_EQ(fields, expected);
}

TEST(HomeRequests, CityIdsArePreparedSentAndSigned) {
  struct Case {
    const char* name;
    Value city;
    const char* countryId;  // on the wire and left in the model
    const char* cityId;
  };
  const Case kCases[] = {
      {"both given", {{"name", "东京"}, {"country_id", "3"}, {"city_id", "17"}}, "3", "17"},
      {"numbers read as their text", {{"name", "东京"}, {"country_id", 3}, {"city_id", 17}}, "3", "17"},
      {"both unset", {{"name", "东京"}}, "1", "1"},
      {"null counts as unset", {{"name", "东京"}, {"country_id", nullptr}, {"city_id", "17"}}, "1", "17"},
      {"both null", {{"name", "东京"}, {"country_id", nullptr}, {"city_id", nullptr}}, "1", "1"},
      {"empty texts", {{"name", "东京"}, {"country_id", ""}, {"city_id", ""}}, "1", "1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    HomeScreen s;
    s.pushPicked(c.city);
    auto theme = s.sent("/city/theme");
    ASSERT_EQ(theme.size(), 1u) << "one request, from setCountry_info";
    expectSignedIds(s, theme[0], "/city/theme", c.countryId, c.cityId);
    EXPECT_EQ(s.home->country_info()->country_id(), c.countryId) << "prepared in the shared model";
    EXPECT_EQ(s.home->country_info()->city_id(), c.cityId);
    EXPECT_EQ(s.app.huds(), std::vector<std::string>{"spinner:加载城市数据"});

    s.reply(theme[0], HomeScreen::themeOf({"locals"}));
    auto car = s.sent("/city/car");
    ASSERT_EQ(car.size(), 1u);
    expectSignedIds(s, car[0], "/city/car", c.countryId, c.cityId);
    EXPECT_EQ(s.app.huds(), std::vector<std::string>{"spinner:加载热卖车游"});
    s.reply(car[0], HomeScreen::groups(1));
    EXPECT_TRUE(s.app.huds().empty());

    s.home->headerView()->tapSegment(1);
    s.app.advance(ScrollView::kAnimationSeconds);
    auto share = s.sent("/city/sharecar");
    ASSERT_EQ(share.size(), 1u);
    expectSignedIds(s, share[0], "/city/sharecar", c.countryId, c.cityId);
    EXPECT_EQ(s.app.huds(), std::vector<std::string>{"spinner:加载拼车数据"});
  }
}

TEST_F(HomeTest, SignatureSaltComesFromTheSettings) {
  Settings::shared().set("signing_salt", "another-salt");
  pushPicked({{"name", "东京"}, {"country_id", "3"}, {"city_id", "17"}});
  auto fields = form(sent("/city/theme").at(0));
  auto signature = std::find_if(fields.begin(), fields.end(), [](auto& f) { return f.first == "signature"; });
  ASSERT_NE(signature, fields.end());
  EXPECT_EQ(signature->second, expectedSignature({"3", "17", "another-salt"}));
}

TEST_F(HomeTest, CarpoolsOfAnUnknownCityAreNotAskedFor) {
  // Before the first location fix the placeholder city has no ids at all.
  pushLocated();
  home->stopLocation();
  app.runUntilIdle();
  EXPECT_EQ(home->country_info()->name(), "正在定位..");
  home->headerView()->tapSegment(1);
  app.advance(1);
  EXPECT_TRUE(sent("/city/sharecar").empty());
  EXPECT_TRUE(app.huds().empty()) << "no spinner either";
  EXPECT_FALSE(home->bottomBtn()->hidden());
  EXPECT_EQ(home->scrollView()->contentOffset().x, Window::screenBounds().width);
}

TEST_F(HomeTest, FirstCarpoolReplyAsksOnceMoreThenSwitchingAsksNothing) {
  pushPicked({{"name", "东京"}, {"country_id", "3"}, {"city_id", "17"}});
  home->headerView()->tapSegment(1);
  app.advance(ScrollView::kAnimationSeconds);
  ASSERT_EQ(sent("/city/sharecar").size(), 1u);
  EXPECT_FALSE(home->tableView1());

  replyLatest("/city/sharecar", carpools(3));
  ASSERT_TRUE(home->tableView1());
  EXPECT_EQ(home->tableView1()->numberOfRowsInSection(0), 3);
  EXPECT_EQ(home->tableView1()->contentOffset().y, -240);
  ASSERT_EQ(sent("/city/sharecar").size(), 2u) << "the table's creation repeats the request";
  replyLatest("/city/sharecar", carpools(1));
  EXPECT_EQ(home->arrayDatas1().size(), 1u) << "the second reply replaces the list";
  EXPECT_EQ(home->tableView1()->numberOfRowsInSection(0), 1);

  for (long segment : {0, 1, 0, 1}) {
    home->headerView()->tapSegment(segment);
    app.advance(1);
  }
  EXPECT_EQ(sent("/city/sharecar").size(), 2u);
  EXPECT_EQ(home->headerView()->frame(), (Rect{0, 0, Window::screenBounds().width, 240}));
}

}  // namespace
}  // namespace selvaro
