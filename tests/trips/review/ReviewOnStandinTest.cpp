// Reviews sent over loopback to the stand-in, which checks the session signature as the real server does and
// takes a review only for an order that waits for one.

#include <gtest/gtest.h>

#include "app/session/SLThirdSDKModel.h"
#include "app/ui/SLBaseNavController.h"
#include "catalogue/SLMainViewController.h"
#include "net/HttpTransport.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/NavigationController.h"
#include "standin/StandinServer.h"
#include "support/AppHarness.h"
#include "support/StandinInProcess.h"
#include "trips/review/SLPingjiaVC.h"

namespace selvaro {
namespace {

class ReviewOnStandin : public ::testing::Test {
 protected:
  void SetUp() override {
    server = standin_in_process::start();
    ASSERT_TRUE(server);
    app = std::make_unique<AppHarness>(AppHarness::Transport::Curl);
    Settings::shared().set("user_api_base", server->baseUrl());
    ASSERT_NO_FATAL_FAILURE(standin_in_process::signInTraveller(*server));
    main = ViewController::create<SLMainViewController>();
    nav = ViewController::create<SLBaseNavController>(main);
    app->window()->setRootViewController(nav);
    app->window()->makeKeyAndVisible();
    app->runUntilIdle();
  }
  // The app's connections close first, or the server would wait for them to time out.
  void TearDown() override {
    nav.reset();
    main.reset();
    app.reset();
    HttpTransport::setShared(nullptr);
    if (server) server->stop();
  }

  // Opens the review of an order and sends 中评, 4, 3 and 5 stars and a text; true once the reply is handled.
  bool review(const std::string& orderId) {
    auto screen = ViewController::create<SLPingjiaVC>();
    screen->strOrderId = orderId;
    screen->strType = "美食娱乐";
    screen->strTitle = "银座寿司午市套餐";
    nav->pushViewController(screen, false);
    app->runUntilIdle();
    Inspector inspector;
    bool given = inspector.tap("中评") && inspector.type("评价内容", "寿司新鲜，导游热情") &&
                 inspector.touch("导游是否准时 星级", {160, 15}) && inspector.touch("导游服务态度 星级", {101, 15}) &&
                 inspector.touch("行程是否熟悉 星级", {240, 15}) && inspector.tap("提交评价");
    if (!given) return false;
    return app->runUntil(
        [&] {
          for (const auto& h : app->huds())
            if (h.rfind("spinner:", 0) == 0) return false;
          return true;
        },
        5);
  }
  Value detailOf(const std::string& id) {
    auto order = server->orders().find(id, "traveller");
    return order ? order->detail : Value();
  }

  std::unique_ptr<StandinServer> server;
  std::unique_ptr<AppHarness> app;
  std::shared_ptr<SLMainViewController> main;
  std::shared_ptr<SLBaseNavController> nav;
};

TEST_F(ReviewOnStandin, AnOrderWaitingForItsReviewTakesIt) {
  ASSERT_EQ(getString(detailOf("900007"), "status"), "3");
  ASSERT_TRUE(review("900007"));
  EXPECT_EQ(app->huds(), std::vector<std::string>{"toast:评价成功！"});
  EXPECT_TRUE(SLThirdSDKModel::sharedInstance().isRefresh);
  const Value order = detailOf("900007");
  EXPECT_EQ(getString(order, "status"), "4");
  EXPECT_EQ(order["review"],
            (Value{{"level", "2"}, {"star", "4"}, {"star2", "3"}, {"star3", "5"}, {"content", "寿司新鲜，导游热情"}}));
}

TEST_F(ReviewOnStandin, AnOrderNotYetDeliveredRefusesAndTheScreenStays) {
  ASSERT_TRUE(review("900004"));
  EXPECT_TRUE(Inspector().hasText("该订单当前不能评价"));
  EXPECT_FALSE(SLThirdSDKModel::sharedInstance().isRefresh);
  EXPECT_EQ(getString(detailOf("900004"), "status"), "1");
  EXPECT_NE(std::dynamic_pointer_cast<SLPingjiaVC>(nav->topViewController()), nullptr);
}

}  // namespace
}  // namespace selvaro
