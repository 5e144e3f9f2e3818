// The product page against the stand-in over loopback: the real page, a related product followed by its link,
// and the booking tap signed with the session, opening the form of that product's type.

#include <gtest/gtest.h>

#include "app/ui/SLBaseNavController.h"
#include "booking/SLReserveSpliceViewController.h"
#include "booking/SLReserveWifiViewController.h"
#include "catalogue/SLWebViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Window.h"
#include "sdk/OutsideServices.h"
#include "sdk/analytics/SimulatedAnalyticsClient.h"
#include "standin/StandinServer.h"
#include "support/AppHarness.h"

namespace selvaro {
namespace {

class ProductPageEndToEndTest : public ::testing::Test {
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

    auto account = server->state().findAccount("traveller");
    ASSERT_TRUE(account);
    auto session = server->state().openSession(*account, "test");
    UserDefaults::standard().setString("username", session.username);
    UserDefaults::standard().setString("token", session.token);
    UserDefaults::standard().setString("nonce", session.nonce);

    auto list = ViewController::create<ViewController>();
    list->setTitle("列表");
    nav = ViewController::create<SLBaseNavController>(list);
    app.window()->setRootViewController(nav);
    app.window()->makeKeyAndVisible();
  }
  void open(const std::string& id) {
    page = ViewController::create<SLWebViewController>();
    page->setId(id);
    page->setTheme("locals");
    nav->pushViewController(page, true);
    ASSERT_TRUE(app.runUntil([&] { return inspector.hasText("立即预定"); }));
  }
  size_t orderEvents() { return OutsideServices::shared().simulatedAnalytics()->log().count("event"); }

  // The app goes first: its transport closes the kept-alive connections the server would otherwise wait out.
  std::unique_ptr<StandinServer> server;
  AppHarness app{AppHarness::Transport::Curl};
  Inspector inspector;
  std::shared_ptr<SLBaseNavController> nav;
  std::shared_ptr<SLWebViewController> page;
};

TEST_F(ProductPageEndToEndTest, FollowsARelatedProductAndBooksIt) {
  open("10131");
  EXPECT_TRUE(inspector.hasText("成田机场接送机"));

  ASSERT_TRUE(inspector.tap("羽田机场接送机"));
  ASSERT_TRUE(app.runUntil([&] { return page->webView()->pageTitle() == "羽田机场接送机"; }));
  EXPECT_EQ(page->id(), "10132");

  ASSERT_TRUE(inspector.tap("立即预定"));
  ASSERT_TRUE(app.runUntil([&] { return nav->topViewController() != page; }));
  auto form = std::dynamic_pointer_cast<SLReserveSpliceViewController>(nav->topViewController());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->id(), "10132");
  EXPECT_EQ(page->theme(), "接送机");
  EXPECT_EQ(orderEvents(), 0u);

  nav->popViewControllerAnimated(false);
  ASSERT_TRUE(inspector.tap("返回"));
  app.runUntilIdle();
  EXPECT_EQ(nav->viewControllers().size(), 1u) << "back from a form, the page leaves at once";
}

TEST_F(ProductPageEndToEndTest, AServiceProductOpensTheServiceFormWithItsEvent) {
  open("10173");
  ASSERT_TRUE(inspector.tap("立即预定"));
  ASSERT_TRUE(app.runUntil([&] { return nav->topViewController() != page; }));
  auto form = std::dynamic_pointer_cast<SLReserveWifiViewController>(nav->topViewController());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->id(), "10173");
  auto event = OutsideServices::shared().simulatedAnalytics()->log().last("event");
  ASSERT_TRUE(event);
  EXPECT_EQ(event->args["eventId"], "下单");
  EXPECT_EQ(event->args["label"], "签证");
}

}  // namespace
}  // namespace selvaro
