// What the city home does with its replies and with a location fix: the background and service buttons of a
// theme reply, the city selection for a city without service types and isQuit, the lists of hot car tours and
// carpools, and the located city with its two theme requests.

#include "HomeFixture.h"
#include "app/models/SLHomeHotCarModel.h"
#include "catalogue/SLWantDressViewController.h"
#include "catalogue/home/SLHomeCarTravelLastCellTableViewCell.h"
#include "platform/device/Geocoder.h"
#include "platform/device/Location.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace selvaro {
namespace {

const Value kTokyo = {{"name", "东京"}, {"name_en", "Tokyo"}, {"country_id", "3"}, {"city_id", "17"}};

TEST_F(HomeTest, PickedCityShowsItsServiceTypesAndHotCarTours) {
  pushPicked(kTokyo);
  EXPECT_EQ(home->headerView()->titleLabel()->text(), "东京");
  EXPECT_EQ(home->headerView()->subLabel()->text(), "Tokyo");

  replyLatest("/city/theme", themeOf({"match", "locals", "business", "car"}, "http://img.test/tokyo.jpg"));
  EXPECT_EQ(home->backImageView()->imageURL(), "http://img.test/tokyo.jpg");
  std::vector<int> tags;
  for (auto& b : home->headerView()->serviceButtons()) tags.push_back(b->tag());
  EXPECT_EQ(tags, (std::vector<int>{100, 101, 106}));

  replyLatest("/city/car", groups(2, 3));
  ASSERT_EQ(home->arrayDatas0().size(), 2u);
  EXPECT_EQ(home->arrayDatas0()[1]->name_en(), "tag1");
  auto table = home->tableView0();
  EXPECT_EQ(table->numberOfRowsInSection(0), 3) << "a row per group and the last row";
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height, 250);
  EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 2}).height, 0.8 * Window::screenBounds().width);
  table->scrollToRowAtIndexPath({0, 2}, TableViewScrollPosition::Bottom, false);
  auto last = std::dynamic_pointer_cast<SLHomeCarTravelLastCellTableViewCell>(table->cellForRowAtIndexPath({0, 2}));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->titleLab()->text(), "东京其他服务");
  EXPECT_EQ(last->country_id(), "3");
}

TEST(HomeReplies, CityWithoutServiceTypesSendsTheUserToTheCitySelection) {
  struct Case {
    const char* name;
    Value data;
  };
  const Case kCases[] = {
      {"empty theme", {{"theme", Value::array()}, {"image", "x"}}},
      {"no theme", {{"image", "x"}}},
      {"theme not a list", {{"theme", "locals"}}},
      {"no data", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    HomeScreen s;
    s.pushPicked(kTokyo);
    s.replyLatest("/city/theme", c.data);
    auto selection = as<SLWantDressViewController>(s.nav->topViewController());
    ASSERT_TRUE(selection);
    EXPECT_TRUE(selection->isLocationCityNoPro());
    EXPECT_EQ(s.nav->viewControllers().size(), 3u);
    EXPECT_TRUE(s.home->isQuit());
    EXPECT_TRUE(s.sent("/city/car").empty());
    EXPECT_TRUE(s.home->headerView()->serviceButtons().empty());
  }
}

TEST_F(HomeTest, EmptyCityOverTheCitySelectionPopsBackToIt) {
  auto selection = ViewController::create<SLWantDressViewController>();
  showStack({selection});
  pushPicked(kTokyo);
  replyLatest("/city/theme", themeOf({}));
  EXPECT_EQ(nav->topViewController(), selection);
  EXPECT_FALSE(selection->isLocationCityNoPro());
  EXPECT_FALSE(home->isQuit());
}

TEST_F(HomeTest, LocatedCityTakesTheTitleOneSecondAfterTheFixAndAsksTwice) {
  pushLocated();
  EXPECT_EQ(home->headerView()->titleLabel()->text(), "正在定位..");
  app.runUntilIdle();
  // The default simulated position is in Tokyo; the stand-in geocoder names its prefecture.
  ASSERT_TRUE(home->locationModel());
  EXPECT_EQ(home->country_info(), home->locationModel());
  auto theme = sent("/city/theme");
  ASSERT_EQ(theme.size(), 1u);
  auto fields = form(theme[0]);
  ASSERT_GE(fields.size(), 2u);
  EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"country_id", "日本"}));
  EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"city_id", "東京都"}));
  EXPECT_EQ(app.lastHud(), "toast:定位完成");
  EXPECT_FALSE(home->locationManager->updating());
  EXPECT_EQ(home->headerView()->titleLabel()->text(), "正在定位..");

  app.advance(1.0);
  EXPECT_EQ(home->headerView()->titleLabel()->text(), "東京都");
  EXPECT_EQ(home->headerView()->subLabel()->text(), "JP");
  theme = sent("/city/theme");
  ASSERT_EQ(theme.size(), 2u);

  // Both theme replies come back, each asks for the hot car tours; each list replaces the one before.
  reply(theme[0], themeOf({"locals", "car", "traffic", "hotel", "ticket"}));
  reply(theme[1], themeOf({"locals", "car", "traffic", "hotel", "ticket"}));
  auto car = sent("/city/car");
  ASSERT_EQ(car.size(), 2u);
  reply(car[0], groups(2));
  reply(car[1], groups(2));
  EXPECT_EQ(home->arrayDatas0().size(), 2u);
  EXPECT_EQ(home->tableView0()->numberOfRowsInSection(0), 3);
  EXPECT_EQ(home->headerView()->serviceButtons().size(), 5u) << "one set of buttons after two theme replies";
}

TEST_F(HomeTest, EmptyLocatedCitySuppressesTheSecondThemeRequest) {
  pushLocated();
  app.runUntilIdle();
  replyLatest("/city/theme", themeOf({}));
  ASSERT_TRUE(as<SLWantDressViewController>(nav->topViewController()));
  ASSERT_TRUE(home->isQuit());
  app.advance(1.0);
  EXPECT_EQ(sent("/city/theme").size(), 1u);
}

TEST_F(HomeTest, FixWithoutAPlaceAsksForCityOne) {
  LocationManager::setSimulatedLocation(Location{0.5, -30.0});  // open sea
  pushLocated();
  app.runUntilIdle();
  ASSERT_TRUE(home->locationModel());
  EXPECT_EQ(home->locationModel()->name(), "");
  auto fields = form(sent("/city/theme").at(0));
  ASSERT_FALSE(fields.empty());
  EXPECT_EQ(fields[0].second, "1");
  EXPECT_EQ(fields[1].second, "1");
}

TEST(HomeLocation, PlacemarkBecomesTheCity) {
  struct Case {
    const char* name;
    Placemark place;
    const char* countryId;  // null: unset
    const char* cityId;
    const char* nameEn;
  };
  const Case kCases[] = {
      {"as reported", {"", "日本", "大阪府", "大阪市", "JP"}, "日本", "大阪府", "JP"},
      {"lower-cased country", {"", "France", "Île-de-France", "Paris", "FR"}, "france", "Île-de-France", "FR"},
      {"Latin-1 capitals", {"", "ÖSTERREICH", "Wien", "Wien", "AT"}, "österreich", "Wien", "AT"},
      {"Latin Extended-A", {"", "Česko", "Praha", "Praha", "CZ"}, "česko", "Praha", "CZ"},
      {"Greek", {"", "Ελλάδα", "Αττική", "Αθήνα", "GR"}, "ελλάδα", "Αττική", "GR"},
      {"Cyrillic", {"", "Россия", "Москва", "Москва", "RU"}, "россия", "Москва", "RU"},
      {"Turkish dotted capital I", {"", "TÜRKİYE", "İstanbul", "İstanbul", "TR"}, "türki̇ye", "İstanbul", "TR"},
      {"no area", {"", "日本", "", "", "JP"}, "日本", nullptr, "JP"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto city = SLHomeViewController::cityFromPlacemark(&c.place);
    EXPECT_EQ(city->name(), c.place.administrativeArea);
    EXPECT_EQ(city->id(), "");
    EXPECT_EQ(city->is_hot(), "0");
    EXPECT_EQ(city->country_id(), c.countryId);
    EXPECT_EQ(city->has("city_id"), c.cityId != nullptr);
    if (c.cityId) {
      EXPECT_EQ(city->city_id(), c.cityId);
    }
    EXPECT_EQ(city->name_en(), c.nameEn);
  }
  auto none = SLHomeViewController::cityFromPlacemark(nullptr);
  EXPECT_EQ(none->name(), "");
  EXPECT_FALSE(none->has("country_id"));
  EXPECT_FALSE(none->has("city_id"));
  EXPECT_FALSE(none->has("name_en"));
}

}  // namespace
}  // namespace selvaro
