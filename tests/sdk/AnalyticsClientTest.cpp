#include "SdkFixture.h"
#include "sdk/analytics/SimulatedAnalyticsClient.h"

namespace selvaro {
namespace {

using AnalyticsClientTest = SdkFixture;

TEST_F(AnalyticsClientTest, RecordsSessionAndEventsWithoutTheAppKey) {
  auto analytics = OutsideServices::shared().simulatedAnalytics();
  const std::string key = "7B3F9A2C05D8E614B9C7A03F52E8D1C6";

  analytics->event("下单", "early");
  analytics->setCrashReportEnabled(true);
  analytics->start(key, "SELVARO_USER_APP");
  analytics->event("支付成功", "使用支付宝");

  EXPECT_EQ(analytics->log().names(), (std::vector<std::string>{"event", "setCrashReportEnabled", "start", "event"}));
  auto start = analytics->log().last("start");
  EXPECT_EQ(start->args["channel"], "SELVARO_USER_APP");
  EXPECT_EQ(start->args["appKey"], "***");
  EXPECT_TRUE(analytics->appKeyIs(key));
  EXPECT_FALSE(analytics->appKeyIs("other"));

  auto events = analytics->log().all();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().args["started"], false);  // an event before the session is visible as such
  EXPECT_EQ(events.back().args, (Value{{"eventId", "支付成功"}, {"label", "使用支付宝"}, {"started", true}}));
  EXPECT_EQ(logText(analytics->log()).find(key), std::string::npos);
}

}  // namespace
}  // namespace selvaro
