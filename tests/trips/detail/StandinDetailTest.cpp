// Sample orders of the stand-in opened in the detail over loopback: the stand-in checks the session signature
// of the detail and of the cancel, and keeps the cancelled state.

#include <gtest/gtest.h>

#include "app/session/SLThirdSDKModel.h"
#include "net/HttpTransport.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Label.h"
#include "sdk/im/ImConversationViewController.h"
#include "standin/StandinServer.h"
#include "trips/chat/SLChatViewController.h"
#include "trips/detail/DetailFixture.h"

namespace selvaro {
namespace {

// Runs the detail screen against a StandinServer on loopback through the Curl transport. SetUp
// loads the sample data, starts the server and points user_api_base at it before
// DetailFixture::SetUp runs. It then opens a server session for the traveller account and writes
// it as the login, so requests carry a signature the server checks. The real clock is restored
// because sample orders are dated from today. openSample waits until a reply has built the table.
class DetailOnStandin : public DetailFixture {
 protected:
  DetailOnStandin() : DetailFixture(AppHarness::Transport::Curl) {}

  void SetUp() override {
    auto data = StandinServer::loadData(SELVARO_STANDIN_DATA);
    ASSERT_TRUE(data);
    StandinOptions options;
    options.quiet = true;
    options.log = [](const std::string&) {};
    server = std::make_unique<StandinServer>(std::move(*data), options);
    // Port 0 lets the system choose a free port; baseUrl reports the one chosen.
    ASSERT_TRUE(server->start(0));
    Settings::shared().set("user_api_base", server->baseUrl());
    DetailFixture::SetUp();
    // The stand-in dates its sample orders from today.
    Dates::setNowForTesting(std::nullopt);
    auto account = server->state().findAccount("traveller");
    ASSERT_TRUE(account);
    auto session = server->state().openSession(*account, "test");
    SessionRecord::writeLogin(Value{{"username", session.username}, {"token", session.token}, {"nonce", session.nonce}},
                              false);
  }
  void TearDown() override {
    DetailFixture::TearDown();
    // Teardown runs in reverse: the fixture first, then the shared transport is cleared, and the
    // server stops last.
    HttpTransport::setShared(nullptr);
    server->stop();
  }

  void openSample(const std::string& id, const std::string& type, const std::string& status) {
    open({.id = id, .type = type, .title = "", .status = status, .bidding = "1", .confirm = "0"});
    ASSERT_TRUE(app.runUntil([&] { return detail->tableDetails() != nullptr; }));
  }

  std::unique_ptr<StandinServer> server;
};

TEST_F(DetailOnStandin, PastTransferWithAGuideShowsTheGuideAndAReadOnlyChat) {
  openSample("900012", "接送机", "客服确认中");
  EXPECT_EQ(detail->statusLabel()->text(), "服务确认中");
  // The sample order lies in the past, so enabledChat is 1, and the guide's id becomes the chat
  // target.
  EXPECT_EQ(detail->enabledChat(), 1);
  EXPECT_EQ(detail->chatView()->targetId(), "guide_zhangwei");
  showRow(5);
  EXPECT_TRUE(inspector.hasText("张伟"));
  EXPECT_TRUE(inspector.hasText("费用说明"));
}

TEST_F(DetailOnStandin, UnpaidOrderIsCancelledOnTheServer) {
  SLThirdSDKModel::sharedInstance().isRefresh = false;
  openSample("900019", "包车畅游", "待付款");
  showRow(6);
  ASSERT_TRUE(inspector.tap("取消行程"));
  ASSERT_TRUE(inspector.pressAlertButton("是"));
  ASSERT_TRUE(app.runUntil([&] { return nav->viewControllers().size() == 1; }));
  // isRefresh was cleared before opening, so its being set proves the cancel set it; the server
  // keeps the order with status "5".
  EXPECT_TRUE(SLThirdSDKModel::sharedInstance().isRefresh);
  auto order = server->orders().find("900019", "traveller");
  ASSERT_TRUE(order);
  EXPECT_EQ(getString(order->detail, "status"), "5");
}

}  // namespace
}  // namespace selvaro
