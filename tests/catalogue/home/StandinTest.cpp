// The located city home against the stand-in servers over loopback, which check every signature: the located
// prefecture's service types, hot car tours and carpools, up to the carpool's product page.

#include <gtest/gtest.h>

#include "app/models/SLCountryInfoModel.h"
#include "app/models/SLHomeSpliceModel.h"
#include "app/ui/SLBaseNavController.h"
#include "catalogue/SLHomeViewController.h"
#include "catalogue/SLWebViewController.h"
#include "catalogue/home/SLHomeHeaderView.h"
#include "catalogue/home/SLHomeSpliceListCell.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "standin/StandinServer.h"
#include "support/AppHarness.h"

namespace selvaro {
namespace {

TEST(HomeStandin, LocatedTokyoLoadsItsHomeAndOpensACarpool) {
  AppHarness app(AppHarness::Transport::Curl);
  auto data = StandinServer::loadData(SELVARO_STANDIN_DATA);
  ASSERT_TRUE(data);
  StandinOptions options;
  options.log = [](const std::string&) {};
  StandinServer server(*data, options);
  ASSERT_TRUE(server.start(0));
  Settings::shared().set("user_api_base", server.baseUrl());
  Settings::shared().set("mobile_web_base", server.baseUrl());

  auto root = ViewController::create<SLBaseViewController>();
  auto nav = ViewController::create<SLBaseNavController>(root);
  app.window()->setRootViewController(nav);
  app.window()->makeKeyAndVisible();
  auto home = ViewController::create<SLHomeViewController>();
  home->startLocation();
  nav->pushViewController(home, true);

  // The located names stand for the ids: "日本" and "東京都".
  ASSERT_TRUE(app.runUntil([&] { return !home->arrayDatas0().empty(); }));
  EXPECT_EQ(home->country_info()->city_id(), "東京都");
  EXPECT_GE(home->headerView()->serviceButtons().size(), 5u);
  app.advance(1.0);
  EXPECT_EQ(home->headerView()->titleLabel()->text(), "東京都");
  const size_t groups = home->arrayDatas0().size();
  // The second theme reply and its hot car tours: each reply hides the spinner of its request.
  auto spinning = [&] {
    for (auto& hud : app.huds())
      if (hud.rfind("spinner:", 0) == 0) return true;
    return false;
  };
  ASSERT_TRUE(app.runUntil([&] { return !spinning(); }));
  EXPECT_EQ(home->arrayDatas0().size(), groups);
  EXPECT_EQ(home->headerView()->serviceButtons().size(),
            static_cast<size_t>(home->headerView()->bgScrollView()->subviews().size() / 2));

  home->headerView()->tapSegment(1);
  app.advance(1);
  ASSERT_TRUE(app.runUntil([&] { return home->tableView1() && !home->arrayDatas1().empty(); }));
  auto table = home->tableView1();
  table->layoutIfNeeded();
  auto cell = std::dynamic_pointer_cast<SLHomeSpliceListCell>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  const std::string id = home->arrayDatas1()[0]->id();
  ASSERT_TRUE(cell->comeInBtn()->tap());
  app.runUntilIdle();
  auto page = std::dynamic_pointer_cast<SLWebViewController>(nav->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->id(), id);
  EXPECT_EQ(page->theme(), "hotel");
  server.stop();
}

}  // namespace
}  // namespace selvaro
