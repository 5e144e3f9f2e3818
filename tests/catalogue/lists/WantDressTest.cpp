// The city selection: the city-list request, the hot grid, groups and index from a reply, the place panel,
// locating again (what is stored and shown for each placemark), picking a city and going back.

#include <gmock/gmock.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "ListsFixture.h"
#include "app/api/SLCommon.h"
#include "app/api/Signature.h"
#include "app/models/SLCountryInfoModel.h"
#include "catalogue/SLHomeViewController.h"
#include "catalogue/SLWantDressViewController.h"
#include "platform/device/Location.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewHeaderFooterView.h"

namespace selvaro {
namespace {

constexpr const char* kPath = "/service/city";

Value cityEntry(const char* id, const char* name, const char* en, const char* country, const char* cityId,
                const char* hot = "0") {
  return Value{{"id", id},          {"name", name}, {"name_en", en}, {"country_id", country},
               {"city_id", cityId}, {"is_hot", hot}};
}

// Three groups: four hot cities (two grid rows), then "A" with one city and "B" with two.
Value threeGroups() {
  return Value::array({
      {{"name", "热门"},
       {"list",
        {cityEntry("1", "东京", "Tokyo", "2", "11", "1"), cityEntry("2", "大阪", "Osaka", "2", "12", "1"),
         cityEntry("3", "京都", "Kyoto", "2", "13", "1"), cityEntry("4", "曼谷", "Bangkok", "5", "51", "1")}}},
      {{"name", "A"}, {"list", {cityEntry("7", "阿姆斯特丹", "Amsterdam", "9", "91")}}},
      {{"name", "B"},
       {"list", {cityEntry("8", "巴黎", "Paris", "8", "81"), cityEntry("9", "北海道", "Hokkaido", "2", "14")}}},
  });
}

class WantDressTest : public ListsFixture {
 protected:
  std::shared_ptr<SLWantDressViewController> open(bool noPro = false) {
    auto screen = ViewController::create<SLWantDressViewController>();
    screen->setLocationCityNoPro(noPro);
    push(screen);
    return screen;
  }
  std::string headerTitle(SLWantDressViewController& screen, int section) {
    auto header = std::dynamic_pointer_cast<TableViewHeaderFooterView>(
        screen.viewForHeaderInSection(*screen.tableView(), section));
    return header ? header->title() : "<none>";
  }
  // A geocoder table of our own, for placemarks the shipped one does not have.
  void usePlaces(const Value& places) {
    std::string path = app.home() + "/places.json";
    std::ofstream(path) << Value{{"places", places}}.dump();
    Settings::shared().set("geocoder_places", path);
  }
  UserDefaults& defaults() { return UserDefaults::standard(); }
};

TEST_F(WantDressTest, AsksForTheCityListWithTheLocalTimeStamp) {
  // A device eight hours east of GMT: the stamp runs that far ahead of epoch seconds.
  const char* oldTz = getenv("TZ");
  std::string saved = oldTz ? oldTz : "";
  setenv("TZ", "CST-8", 1);
  tzset();
  // Bracketed with the clock the stamp is read from: time() is coarser and can lag it across a second boundary.
  auto epochSeconds = [] {
    return static_cast<long long>(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
  };
  long long before = epochSeconds();
  auto screen = open(true);
  long long after = epochSeconds();
  if (oldTz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();

  auto sent = requestsTo(kPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(app.fake().request(sent[0]).url, Settings::shared().userApiBase() + kPath);
  auto form = formOf(sent[0]);
  ASSERT_EQ(form.size(), 3u);
  EXPECT_EQ(form["ID"], "");
  long long stamp = std::stoll(form["timestamp"]);
  EXPECT_GE(stamp, before + 8 * 3600);
  EXPECT_LE(stamp, after + 8 * 3600);
  EXPECT_EQ(form["signature"], signatureOf({salt(), form["timestamp"]}));

  EXPECT_EQ(app.huds(), std::vector<std::string>{"spinner:正在加载数据"});
  EXPECT_TRUE(screen->tableView()->hidden());
  EXPECT_FALSE(inspector.hasText("热门城市"));
}

TEST_F(WantDressTest, ReplyShowsHotGridGroupsAndIndex) {
  auto screen = open(true);
  answer(kPath, threeGroups());
  auto table = screen->tableView();
  EXPECT_FALSE(table->hidden());
  EXPECT_TRUE(app.huds().empty());

  EXPECT_EQ(table->sectionIndexTitles(), (std::vector<std::string>{"#", "A", "B"}));
  ASSERT_EQ(table->numberOfSections(), 3);
  EXPECT_EQ(headerTitle(*screen, 0), "   热门城市");
  EXPECT_EQ(headerTitle(*screen, 1), "   A");
  EXPECT_EQ(headerTitle(*screen, 2), "   B");
  EXPECT_EQ(table->numberOfRowsInSection(0), 1);
  EXPECT_EQ(table->numberOfRowsInSection(1), 1);
  EXPECT_EQ(table->numberOfRowsInSection(2), 2);
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height, 90) << "4 hot cities: two grid rows";
  EXPECT_EQ(table->rectForRowAtIndexPath({2, 1}).height, 55);
  EXPECT_EQ(table->rectForHeaderInSection(1).height, 40);

  auto hot = std::dynamic_pointer_cast<SLWantDressHotCell>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(hot);
  ASSERT_EQ(hot->buttons().size(), 4u);
  EXPECT_EQ(hot->buttons()[3]->title(), "曼谷");
  EXPECT_EQ(hot->buttons()[3]->tag(), 3);
  EXPECT_EQ(hot->buttons()[3]->frame(), SLWantDressHotCell::buttonFrame(3, Window::screenBounds().width));
  EXPECT_TRUE(inspector.hasText("阿姆斯特丹"));
  EXPECT_TRUE(inspector.hasText("Amsterdam"));
}

// The index on the table's edge: a finger on a group's title brings the group to the top, as far as the list goes.
TEST_F(WantDressTest, ATitleOfTheIndexBringsItsGroupToTheTop) {
  auto screen = open(true);
  Value groups = threeGroups();
  Value many = Value::array();
  for (int i = 0; i < 12; ++i) {
    const std::string id = std::to_string(100 + i);
    many.push_back(cityEntry(id.c_str(), ("城" + id).c_str(), id.c_str(), "3", id.c_str()));
  }
  groups.push_back(Value{{"name", "C"}, {"list", many}});
  answer(kPath, groups);

  ASSERT_TRUE(inspector.tap("B"));
  EXPECT_THAT(inspector.render(), ::testing::HasSubstr("(table) index: # A B C (2 more above) (4 more below)\n"
                                                       "  (header)    B\n"));
  auto table = screen->tableView();
  ASSERT_TRUE(inspector.tap("C"));
  EXPECT_EQ(table->contentOffset().y, table->rectForHeaderInSection(3).y);
  ASSERT_TRUE(inspector.tap("#"));  // the hot cities' header at the top, the place panel above it
  EXPECT_EQ(table->contentOffset().y, table->rectForHeaderInSection(0).y);
  app.runUntilIdle();
  EXPECT_EQ(nav->topViewController(), screen);  // no city was opened on the way
}

TEST_F(WantDressTest, HotGridRowsOfThree) {
  struct Case {
    size_t cities;
    double height;
  };
  const Case kCases[] = {{0, 0}, {1, 45}, {3, 45}, {4, 90}, {6, 90}, {7, 135}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.cities);
    EXPECT_EQ(SLWantDressViewController::hotGridHeight(c.cities), c.height);
  }
  double w = (375.0 - 80) / 3;
  EXPECT_EQ(SLWantDressHotCell::buttonFrame(0, 375), (Rect{20, 0, w, 35}));
  EXPECT_EQ(SLWantDressHotCell::buttonFrame(2, 375), (Rect{20 + 2 * (w + 10), 0, w, 35}));
  EXPECT_EQ(SLWantDressHotCell::buttonFrame(4, 375), (Rect{20 + (w + 10), 45, w, 35}));

  // New data replaces the grid.
  SLWantDressHotCell cell;
  cell.setHotDatas(Value::array({cityEntry("1", "东京", "Tokyo", "2", "11")}));
  cell.setHotDatas(
      Value::array({cityEntry("2", "大阪", "Osaka", "2", "12"), cityEntry("3", "京都", "Kyoto", "2", "13")}));
  ASSERT_EQ(cell.buttons().size(), 2u);
  size_t onScreen = 0;
  for (auto& v : cell.contentView()->subviews()) onScreen += std::dynamic_pointer_cast<Button>(v) != nullptr;
  EXPECT_EQ(onScreen, 2u);
}

TEST_F(WantDressTest, EmptyOrMalformedCityListsShowNothing) {
  struct Case {
    const char* name;
    Value data;
    int sections;
    std::vector<std::string> index;
  };
  const Case kCases[] = {
      {"empty list", Value::array(), 0, {}},
      {"not a list", "oops", 0, {}},
      {"odd groups",
       Value::array(
           {1, {{"name", "X"}, {"list", "none"}}, {{"list", {2, cityEntry("5", "首尔", "Seoul", "4", "41")}}}}),
       3,
       {"#", "X", ""}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto screen = open(true);
    answer(kPath, c.data);
    auto table = screen->tableView();
    EXPECT_FALSE(table->hidden());
    EXPECT_EQ(table->numberOfSections(), c.sections);
    EXPECT_EQ(table->sectionIndexTitles(), c.index);
    if (c.sections == 3) {
      EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height, 0) << "no hot city";
      EXPECT_EQ(table->numberOfRowsInSection(1), 0);
      EXPECT_EQ(table->numberOfRowsInSection(2), 1) << "only dictionaries are cities";
    }
    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

TEST_F(WantDressTest, PlacePanelShowsTheStoredPlace) {
  struct Case {
    const char* name;
    const char* stored;  // null: absent
    bool noPro;
    const char* shown;
    size_t greyTail;
  };
  const Case kCases[] = {
      {"nothing stored", nullptr, false, "未定位", 0},
      {"(null) stored", "(null)", false, "未定位", 0},
      {"empty stored", "", false, "未定位", 0},
      {"a place", "大阪府", false, "大阪府", 0},
      {"a place without products", "大阪府", true, "大阪府 (无商品)", 5},
      {"nothing, without products", nullptr, true, "未定位 (无商品)", 5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.stored)
      defaults().setString("Remember_Dress", c.stored);
    else
      defaults().removeObjectForKey("Remember_Dress");
    auto screen = open(c.noPro);
    EXPECT_EQ(screen->dressLabel()->text(), c.shown);
    EXPECT_EQ(screen->dressLabelGreyTail(), c.greyTail);
    EXPECT_EQ(screen->locationAgain()->title(), "重新定位");
    // The panel heads the table, so a person sees it once the cities have come.
    EXPECT_FALSE(inspector.hasText("GPS定位"));
    answer(kPath, threeGroups());
    EXPECT_TRUE(inspector.hasText(c.shown));
    EXPECT_TRUE(inspector.hasText("GPS定位"));
    // Only a city without products keeps the screen from locating by itself.
    EXPECT_EQ(screen->locationManager != nullptr, !c.noPro);
    nav->popToRootViewControllerAnimated(false);
    app.advance(2);
  }
}

TEST_F(WantDressTest, LocationFixStoresThePlacemarkAndShowsItASecondLater) {
  usePlaces(Value::array({
      {{"name", "甲"}, {"latitude", 10}, {"longitude", 10}, {"country", "甲国"}, {"administrativeArea", "甲州"}},
      {{"name", "乙"}, {"latitude", 20}, {"longitude", 20}, {"country", "乙国"}, {"administrativeArea", ""}},
  }));
  struct Case {
    const char* name;
    Location where;
    const char* country;  // null: removed
    const char* dress;
    const char* shown;
  };
  const Case kCases[] = {
      {"full placemark", {10, 10}, "甲国", "甲州", "甲州"},
      {"no administrative area", {20, 20}, "乙国", nullptr, ""},
      {"no placemark", {-60, -60}, nullptr, nullptr, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    defaults().setString("Remember_Dress", "旧地");
    defaults().setString("Remember_Country", "旧国");
    LocationManager::setSimulatedLocation(c.where);
    auto screen = open();
    EXPECT_EQ(defaults().stringForKey("Remember_Country"),
              c.country ? std::optional<std::string>(c.country) : std::nullopt);
    EXPECT_EQ(defaults().stringForKey("Remember_Dress"), c.dress ? std::optional<std::string>(c.dress) : std::nullopt);
    EXPECT_FALSE(screen->locationManager->updating()) << "stopped at the first answer";
    EXPECT_EQ(screen->dressLabel()->text(), "旧地") << "shown only a second later";
    app.advance(1.0);
    EXPECT_EQ(screen->dressLabel()->text(), c.shown);
    EXPECT_TRUE(screen->locationAgain()->enabled());

    // What was stored survives a restart of the store.
    UserDefaults reread(defaults().filePath());
    EXPECT_EQ(reread.stringForKey("Remember_Dress"), defaults().stringForKey("Remember_Dress"));
    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

TEST_F(WantDressTest, LocateAgainWaitsForTheFixThenShowsThePlainName) {
  defaults().setString("Remember_Dress", "清迈府");
  LocationManager::setSimulatedLocation(Location{35.0116, 135.7681});  // 京都
  auto screen = open(true);
  EXPECT_EQ(screen->dressLabel()->text(), "清迈府 (无商品)");
  answer(kPath, threeGroups());
  ASSERT_TRUE(inspector.tap("重新定位"));
  EXPECT_EQ(app.lastHud(), "toast:正在为您重新定位...");
  EXPECT_EQ(screen->locationAgain()->currentTitle(), "定位中..");
  EXPECT_FALSE(screen->locationAgain()->enabled());
  EXPECT_FALSE(inspector.tap("定位中..")) << "disabled while locating";

  app.runUntilIdle();
  EXPECT_EQ(defaults().stringForKey("Remember_Dress"), "京都府");
  EXPECT_EQ(defaults().stringForKey("Remember_Country"), "日本");
  EXPECT_FALSE(screen->locationAgain()->enabled());
  app.advance(1.0);
  EXPECT_EQ(screen->dressLabel()->text(), "京都府");
  EXPECT_EQ(screen->dressLabelGreyTail(), 0u);
  EXPECT_EQ(screen->locationAgain()->currentTitle(), "重新定位");
  EXPECT_TRUE(screen->locationAgain()->enabled());
}

TEST_F(WantDressTest, LocationFailureOffersLocatingAgain) {
  defaults().setString("Remember_Dress", "清迈府");
  auto screen = open(true);
  answer(kPath, threeGroups());
  LocationManager::setSimulatedLocation(std::nullopt);  // no position known: the start fails
  ASSERT_TRUE(inspector.tap("重新定位"));
  app.runUntilIdle();
  EXPECT_EQ(screen->locationAgain()->currentTitle(), "重新定位");
  EXPECT_TRUE(screen->locationAgain()->enabled());
  EXPECT_FALSE(screen->locationManager->updating());
  EXPECT_EQ(defaults().stringForKey("Remember_Dress"), "清迈府");
  EXPECT_EQ(screen->dressLabel()->text(), "清迈府 (无商品)");
}

TEST_F(WantDressTest, PickingACityOpensItsHome) {
  struct Case {
    const char* name;
    int hotButton;  // -1: a group row
    IndexPath row;
    Value city;
  };
  Value groups = threeGroups();
  const Case kCases[] = {
      {"hot grid button", 1, {}, groups[0]["list"][1]},
      {"group row", -1, {2, 1}, groups[2]["list"][1]},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto screen = open(true);
    answer(kPath, groups);
    auto table = screen->tableView();
    if (c.hotButton >= 0) {
      auto hot = std::dynamic_pointer_cast<SLWantDressHotCell>(table->cellForRowAtIndexPath({0, 0}));
      ASSERT_TRUE(hot);
      ASSERT_TRUE(hot->buttons()[c.hotButton]->tap());
    } else {
      ASSERT_TRUE(table->selectRow(c.row));
    }
    app.runUntilIdle();
    ASSERT_EQ(nav->viewControllers().size(), 3u);
    auto home = std::dynamic_pointer_cast<SLHomeViewController>(nav->topViewController());
    ASSERT_TRUE(home);
    ASSERT_TRUE(home->country_info());
    for (const char* key : {"id", "name", "name_en", "country_id", "city_id", "is_hot"})
      EXPECT_EQ(home->country_info()->text(key), getString(c.city, key)) << key;
    auto themes = requestsTo("/city/theme");
    ASSERT_FALSE(themes.empty());
    EXPECT_EQ(formOf(themes.back())["city_id"], getString(c.city, "city_id"));
    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }

  // The grid row itself, outside its buttons, leads nowhere.
  auto screen = open(true);
  answer(kPath, groups);
  screen->tableView()->selectRow({0, 0});
  app.runUntilIdle();
  EXPECT_EQ(nav->topViewController(), screen);
}

TEST_F(WantDressTest, BackSkipsACityHomeBelow) {
  struct Case {
    const char* name;
    bool homeBelow;
    size_t stackAfter;
  };
  const Case kCases[] = {{"opened from a city home", true, 1}, {"opened from another screen", false, 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    push(ViewController::create<ViewController>());
    if (c.homeBelow) push(ViewController::create<SLHomeViewController>());
    open(true);
    app.runUntilIdle();
    ASSERT_TRUE(inspector.tap("返回"));
    app.runUntilIdle();
    EXPECT_EQ(nav->viewControllers().size(), c.stackAfter);
    EXPECT_TRUE(app.huds().empty()) << "prompts hidden";
    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

TEST_F(WantDressTest, ReplyAfterLeavingIsDropped) {
  auto screen = open(true);
  nav->popViewControllerAnimated(false);
  app.runUntilIdle();
  answer(kPath, threeGroups());
  EXPECT_TRUE(screen->arrayDatas().empty());
  EXPECT_TRUE(screen->tableView()->hidden());
}

}  // namespace
}  // namespace selvaro
