#include "SdkFixture.h"
#include "sdk/push/SimulatedPushClient.h"

namespace selvaro {
namespace {

using PushClientTest = SdkFixture;

TEST_F(PushClientTest, RecordsRegistrationAndNotifications) {
  auto push = OutsideServices::shared().simulatedPush();
  const std::string key = "push-app-key-secret";

  push->registerForRemoteNotifications(PushClient::kAlert | PushClient::kBadge | PushClient::kSound);
  push->setup(Value{{"launchKey", 1}}, key);
  push->registerDeviceToken({0x00, 0xAB, 0x0f, 0xff});
  push->handleRemoteNotification(Value{{"aps", {{"alert", "hi"}}}});
  push->showLocalNotificationAtFront(Value{{"body", "x"}});

  EXPECT_EQ(push->log().last("registerForRemoteNotifications")->args["types"], (Value{"alert", "badge", "sound"}));
  auto setup = push->log().last("setup");
  EXPECT_EQ(setup->args["launchOptions"], (Value{{"launchKey", 1}}));
  EXPECT_EQ(setup->args["appKey"], "***");
  EXPECT_TRUE(push->appKeyIs(key));
  EXPECT_EQ(push->log().last("registerDeviceToken")->args["deviceToken"], "00ab0fff");
  EXPECT_EQ(push->log().last("handleRemoteNotification")->args["payload"]["aps"]["alert"], "hi");
  EXPECT_EQ(push->log().count("showLocalNotificationAtFront"), 1u);
  EXPECT_EQ(logText(push->log()).find(key), std::string::npos);
}

TEST_F(PushClientTest, RegistrationIdIsEmptyUntilTheServiceAssignsOne) {
  auto push = OutsideServices::shared().simulatedPush();
  EXPECT_EQ(OutsideServices::shared().push()->registrationId(), "");
  push->setRegistrationId("1a0018970a8b2c3d");
  EXPECT_EQ(OutsideServices::shared().push()->registrationId(), "1a0018970a8b2c3d");
}

}  // namespace
}  // namespace selvaro
