// The city selection and the product list against the stand-in over loopback, which checks every signature as
// the real server does: pick a hot city, then page through a list and a hot car-tour group of that city.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/models/SLCountryInfoModel.h"
#include "app/models/SLProListItemModel.h"
#include "app/ui/SLBaseNavController.h"
#include "catalogue/SLHomeViewController.h"
#include "catalogue/SLProductListViewController.h"
#include "catalogue/SLWantDressViewController.h"
#include "catalogue/SLWebViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "standin/StandinServer.h"
#include "support/AppHarness.h"

namespace selvaro {
namespace {

class ListsEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto data = StandinServer::loadData(SELVARO_STANDIN_DATA);
    ASSERT_TRUE(data);
    StandinOptions options;
    options.log = [](const std::string&) {};
    server = std::make_unique<StandinServer>(*data, options);
    ASSERT_TRUE(server->start(0));
    Settings::shared().set("user_api_base", server->baseUrl());
    Settings::shared().set("mobile_web_base", server->baseUrl());
    root = ViewController::create<ViewController>();
    nav = ViewController::create<SLBaseNavController>(root);
    app.window()->setRootViewController(nav);
    app.window()->makeKeyAndVisible();
    app.runUntilIdle();
  }
  void TearDown() override {
    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }

  std::shared_ptr<SLProductListViewController> openList(std::shared_ptr<SLCountryInfoModel> city,
                                                        const std::string& theme, const char* tags = nullptr) {
    auto list = ViewController::create<SLProductListViewController>();
    list->setCountry_info(std::move(city));
    list->setTheme(theme);
    if (tags) {
      list->setHotComeIn(true);
      list->setTags_id(tags);
    }
    nav->pushViewController(list, false);
    EXPECT_TRUE(app.runUntil([&] { return !list->proListArray().empty(); }));
    return list;
  }

  // Products held after the first page and after each pull, until the footer is gone.
  std::vector<size_t> pageSizes(const std::shared_ptr<SLProductListViewController>& list) {
    std::vector<size_t> sizes{list->proListArray().size()};
    while (list->footerView() && list->proListTable()->loadMoreFooter() && sizes.size() < 10) {
      list->footerView()->beginRefreshing();
      EXPECT_TRUE(app.runUntil([&] { return !list->footerView()->isRefreshing(); }));
      sizes.push_back(list->proListArray().size());
    }
    return sizes;
  }

  // Declared first so that it goes last: the harness closes the app's connections before the server stops, which
  // would otherwise wait for their keep-alive to run out.
  std::unique_ptr<StandinServer> server;
  AppHarness app{AppHarness::Transport::Curl};
  std::shared_ptr<ViewController> root;
  std::shared_ptr<SLBaseNavController> nav;
};

TEST_F(ListsEndToEndTest, PickAHotCityThenPageThroughItsLists) {
  auto selection = ViewController::create<SLWantDressViewController>();
  selection->setLocationCityNoPro(true);
  nav->pushViewController(selection, false);
  ASSERT_TRUE(app.runUntil([&] { return !selection->tableView()->hidden(); }));
  auto index = selection->tableView()->sectionIndexTitles();
  ASSERT_GE(index.size(), 2u);
  EXPECT_EQ(index[0], "#");
  EXPECT_EQ(index[1], "日本");

  auto hot = std::dynamic_pointer_cast<SLWantDressHotCell>(selection->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(hot);
  std::shared_ptr<Button> tokyo;
  for (auto& b : hot->buttons())
    if (b->title() == "东京") tokyo = b;
  ASSERT_TRUE(tokyo);
  ASSERT_TRUE(tokyo->tap());
  app.runUntilIdle();
  auto home = std::dynamic_pointer_cast<SLHomeViewController>(nav->topViewController());
  ASSERT_TRUE(home);
  EXPECT_EQ(home->country_info()->city_id(), "101");

  auto city = std::make_shared<SLCountryInfoModel>();
  city->setAttributes(home->country_info()->NSDictionaryFromSelf());

  // Twelve car tours come as 5, 5 and 2; the page that completes them keeps the footer, the empty one after it
  // takes it away.
  auto list = openList(city, "locals");
  EXPECT_EQ(pageSizes(list), (std::vector<size_t>{5, 10, 12, 12}));
  // A hot car-tour group keeps its tag on every page: six products.
  auto group = openList(city, "locals", "fuji");
  EXPECT_EQ(pageSizes(group), (std::vector<size_t>{5, 6, 6}));

  ASSERT_TRUE(group->proListTable()->selectRow({0, 1}));
  app.runUntilIdle();
  auto page = std::dynamic_pointer_cast<SLWebViewController>(nav->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->id(), group->proListArray()[1]->id());
}

}  // namespace
}  // namespace selvaro
