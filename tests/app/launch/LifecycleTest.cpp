// After launch: the push device token, notifications handed to the push client, and the chat connection and
// icon badge across background and foreground.

#include "LaunchFixture.h"
#include "app/session/SessionRecord.h"
#include "platform/foundation/UserDefaults.h"

namespace selvaro {
namespace {

TEST_F(LaunchTest, BackgroundShowsUnreadCountOnTheBadgeAndDisconnects) {
  launch();
  auto im = services().simulatedIm();
  im->setUnreadCount("guide-1", 2);
  im->setUnreadCount("guide-2", 1);
  im->log().clear();

  Application::shared().enterBackground();
  EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 3);
  EXPECT_EQ(im->log().names(), std::vector<std::string>{"disconnect"});
  EXPECT_FALSE(im->isConnected());
}

TEST(Lifecycle, ForegroundClearsBadgeAndNotificationsAndReconnectsOnlyWithAStoredToken) {
  struct Case {
    const char* name;
    Value rongtoken;  // null: absent
    bool connects;
  };
  const Case kCases[] = {{"stored", "rt-123", true}, {"empty", "", false}, {"absent", Value(), false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    LaunchedApp launched;
    launched.launch();
    UserDefaults::standard().setObject(keys::kRongToken, c.rongtoken);
    auto& application = Application::shared();
    auto im = launched.services().simulatedIm();
    im->setUnreadCount("guide-1", 4);
    application.enterBackground();
    application.scheduleLocalNotification({{"alertBody", "出发提醒"}});
    ASSERT_EQ(application.applicationIconBadgeNumber(), 4);
    im->log().clear();

    application.enterForeground();
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
    EXPECT_TRUE(application.scheduledLocalNotifications().empty());
    EXPECT_EQ(im->log().count("connectWithToken"), c.connects ? 1u : 0u);
    if (c.connects) {
      EXPECT_TRUE(im->lastTokenIs("rt-123"));
      // Every outcome of the connect is ignored.
      ASSERT_TRUE(im->completeConnect(SimulatedImClient::ConnectOutcome::kBadToken));
      launched.app.runUntilIdle();
      EXPECT_TRUE(launched.inspector.alerts().empty());
      EXPECT_TRUE(launched.app.huds().empty());
    }
  }
}

TEST_F(LaunchTest, DeviceTokenIsStoredAsLowerCaseHexAndHandedOn) {
  launch();
  const std::string bytes("\x00\xAB\x10\xFF\x7e", 5);
  delegate->didRegisterForRemoteNotificationsWithDeviceToken(bytes);

  EXPECT_EQ(UserDefaults::standard().stringForKey("ImDeviceToken"), "00ab10ff7e");
  EXPECT_EQ(services().simulatedIm()->deviceToken(), "00ab10ff7e");
  auto registered = services().simulatedPush()->log().last("registerDeviceToken");
  ASSERT_TRUE(registered);
  EXPECT_EQ(registered->args["deviceToken"], "00ab10ff7e");
  // Written to disk at once: a fresh store over the same file has it.
  std::string path = UserDefaults::standard().filePath();
  UserDefaults::resetStandard(path);
  EXPECT_EQ(UserDefaults::standard().stringForKey("ImDeviceToken"), "00ab10ff7e");
}

TEST_F(LaunchTest, NotificationsGoToThePushClient) {
  launch();
  auto push = services().simulatedPush();
  Value payload = {{"aps", {{"alert", "订单已确认"}, {"badge", 1}}}};
  delegate->didReceiveRemoteNotification(payload);
  std::vector<ApplicationDelegate::FetchResult> results;
  delegate->didReceiveRemoteNotification(payload, [&](ApplicationDelegate::FetchResult r) { results.push_back(r); });
  Value local = {{"alertBody", "出发提醒"}};
  delegate->didReceiveLocalNotification(local);

  EXPECT_EQ(results, std::vector<ApplicationDelegate::FetchResult>{ApplicationDelegate::FetchResult::NewData});
  auto calls = push->log().all();
  ASSERT_GE(calls.size(), 3u);
  std::vector<CallRecord> tail(calls.end() - 3, calls.end());
  EXPECT_EQ(tail[0].name, "handleRemoteNotification");
  EXPECT_EQ(tail[0].args["payload"], payload);
  EXPECT_EQ(tail[1].name, "handleRemoteNotification");
  EXPECT_EQ(tail[2].name, "showLocalNotificationAtFront");
  EXPECT_EQ(tail[2].args["notification"], local);
  // A completion-less call is fine too.
  delegate->didReceiveRemoteNotification(payload, nullptr);
}

}  // namespace
}  // namespace selvaro
