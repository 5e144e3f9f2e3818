// The version check sent at launch: the signed request on the wire, and the update alert the reply asks for,
// with what its buttons open.

#include <cctype>

#include "LaunchFixture.h"
#include "crypto/Digest.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"

namespace selvaro {
namespace {

std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

TEST_F(LaunchTest, VersionRequestIsASignedJsonPostToTheOperationsApi) {
  auto& settings = Settings::shared();
  settings.set("ops_api_base", "http://ops.test:9000");
  settings.set("ops_app_key", "1234567");
  settings.set("ops_app_secret", "0123456789abcdef0123456789abcdef");
  launch();

  ASSERT_EQ(app.fake().requestCount(), 1u);
  HttpRequest sent = app.fake().lastRequest();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.url, "http://ops.test:9000/api/appversion/validate");
  EXPECT_EQ(sent.timeoutSeconds, 60.0);
  bool json = false;
  for (auto& [name, value] : sent.headers) json |= name == "Content-Type" && value.rfind("application/json", 0) == 0;
  EXPECT_TRUE(json);

  auto body = parseJson(sent.body);
  ASSERT_TRUE(body && body->is_object());
  const std::string stamp = getString(*body, "TimeStamp");
  ASSERT_FALSE(stamp.empty());
  EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos) << stamp;
  Value expected = {{"appProduct", "1"},      {"appSystem", "2"},    {"versionNo", "3.1.1"}, {"group", "Operation"},
                    {"Version", "0.0.1"},     {"AppKey", "1234567"}, {"TimeStamp", stamp},   {"ExecutorID", "1"},
                    {"apiVersion", "v1.0.0"}, {"moduleKeyLogo", ""}, {"actionKeyLogo", ""}};
  // The secret, then the four signed keys in ordinal order, each followed by its value.
  expected["sign"] = upper(md5Hex("0123456789abcdef0123456789abcdef" + std::string("AppKey1234567") + "ExecutorID1" +
                                  "TimeStamp" + stamp + "Version0.0.1"));
  EXPECT_EQ(*body, expected);
  EXPECT_EQ(sent.body.find("0123456789abcdef0123456789abcdef"), std::string::npos) << "the secret is never sent";
}

TEST(VersionCheck, ReplyWithoutAnUpdateOrAFailedCheckShowsNothing) {
  struct Case {
    const char* name;
    long status;
    std::string body;
  };
  const Case kCases[] = {
      {"needUpdate 0", 200, LaunchedApp::versionReply(0, 1, "新版本").dump()},
      {"needUpdate text 0", 200, LaunchedApp::versionReply("0", 1, "新版本").dump()},
      {"no body", 200, R"({"err_code":0})"},
      {"server error code", 200, R"({"err_code":101,"err_msg":"签名错误","body":{"needUpdate":1}})"},
      {"HTTP 500", 500, "{}"},
      {"not JSON", 200, "<html>"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    LaunchedApp launched;
    launched.launch();
    launched.answerVersion(c.status, c.body);
    EXPECT_TRUE(launched.inspector.alerts().empty());
    EXPECT_FALSE(UserDefaults::standard().hasKey("enforce"));
    EXPECT_FALSE(UserDefaults::standard().hasKey("WarmingUpdata"));
    EXPECT_TRUE(launched.app.huds().empty()) << "a failed check is silent";
  }
  // A dead server is just as silent.
  LaunchedApp launched;
  launched.launch();
  launched.app.fake().fail("connection refused");
  launched.app.runUntilIdle();
  EXPECT_TRUE(launched.inspector.alerts().empty());
  EXPECT_TRUE(launched.app.huds().empty());
}

TEST_F(LaunchTest, OptionalUpdateOffersTwoButtonsAndRemembersTheWarning) {
  launch();
  answerVersion(versionReply(1, 0, "修复了若干问题"));

  auto alerts = inspector.alerts();
  ASSERT_EQ(alerts.size(), 1u);
  auto alert = alerts[0];
  EXPECT_EQ(alert->tag(), 888);
  EXPECT_EQ(alert->title(), "更新提示");
  EXPECT_EQ(alert->message(), "修复了若干问题");
  ASSERT_EQ(alert->numberOfButtons(), 2);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "立即更新");
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "取消");
  EXPECT_EQ(alert->cancelButtonIndex(), 0);
  EXPECT_EQ(UserDefaults::standard().stringForKey("WarmingUpdata"), "1");
  EXPECT_EQ(UserDefaults::standard().objectForKey("enforce"), Value(0)) << "stored as the reply has it";
  EXPECT_EQ(delegate->updateInfo(), "修复了若干问题");

  ASSERT_TRUE(inspector.pressAlertButton("取消"));
  EXPECT_TRUE(inspector.alerts().empty());
  EXPECT_TRUE(UrlOpener::shared().openedUrls().empty());
}

TEST_F(LaunchTest, AcceptingAnOptionalUpdateOpensTheStoreOnceAndCloses) {
  Settings::shared().set("store_page_url", "http://store.test/app/青枞旅行/id1?from=app");
  launch();
  answerVersion(versionReply("1", "0", "新版本"));
  ASSERT_TRUE(inspector.pressAlertButton("立即更新"));
  EXPECT_TRUE(inspector.alerts().empty());
  EXPECT_EQ(UrlOpener::shared().openedUrls(),
            std::vector<std::string>{"http://store.test/app/%E9%9D%92%E6%9E%9E%E6%97%85%E8%A1%8C/id1?from=app"});
}

TEST_F(LaunchTest, ForcedUpdateCannotBeDismissedAndOpensTheSameEscapedAddressEachTime) {
  Settings::shared().set("store_page_url", "http://store.test/app/青枞 旅行/id1?x=1&y=a%20b#top");
  const std::string escaped = "http://store.test/app/%E9%9D%92%E6%9E%9E%20%E6%97%85%E8%A1%8C/id1?x=1&y=a%20b#top";
  launch();
  answerVersion(versionReply(1, 1, "必须更新"));

  auto alerts = inspector.alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->tag(), 888);
  EXPECT_EQ(alerts[0]->message(), "必须更新");
  ASSERT_EQ(alerts[0]->numberOfButtons(), 1);
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "立即更新");
  EXPECT_FALSE(UserDefaults::standard().hasKey("WarmingUpdata"));

  for (int press = 1; press <= 3; ++press) {
    SCOPED_TRACE(press);
    ASSERT_TRUE(inspector.pressAlertButton("立即更新"));
    ASSERT_EQ(inspector.alerts().size(), 1u) << "the alert is back at once";
    EXPECT_EQ(inspector.alerts()[0]->message(), "必须更新");
    EXPECT_EQ(UrlOpener::shared().openedUrls(), std::vector<std::string>(static_cast<size_t>(press), escaped));
  }
  EXPECT_EQ(delegate->url(), escaped);
}

TEST(VersionCheck, ForcedFlagIsReadAsAnInteger) {
  struct Case {
    const char* name;
    Value isForced;
    int buttons;
  };
  const Case kCases[] = {
      {"text 1", "1", 1}, {"2", 2, 1}, {"text 0", "0", 2}, {"absent", Value(), 2}, {"not a number", "yes", 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    LaunchedApp launched;
    launched.launch();
    Value reply = LaunchedApp::versionReply(1, c.isForced, "x");
    if (c.isForced.is_null()) reply["body"]["model"].erase("isForced");
    launched.answerVersion(reply);
    auto alerts = launched.inspector.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->numberOfButtons(), c.buttons);
    EXPECT_EQ(UserDefaults::standard().objectForKey("enforce"), c.isForced);
  }
}

}  // namespace
}  // namespace selvaro
