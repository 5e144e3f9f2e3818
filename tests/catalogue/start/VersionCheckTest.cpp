// The start screen's own version check: the unsigned request, the compare of the installed and offered versions,
// the update alert and what its buttons open, the stored login switch, and a failed check.

#include "StartFixture.h"
#include "app/AppVersion.h"
#include "app/session/SessionRecord.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"

namespace selvaro {
namespace {

TEST(VersionCompare, PartByPartAsNumbers) {
  struct Case {
    const char* local;
    const char* remote;
    bool older;
  };
  // clang-format off
  const Case kCases[] = {
      {"1.2.3", "2.0",       true},   // more parts do not make a bigger number
      {"1.9.1", "1.10",      true},   // 10 is more than 9
      {"1.0.9", "1.1",       true},
      {"1.1",   "1.1.1",     true},
      {"3.1.1", "3.1.1",     false},
      {"3.1.1", "3.1.1.0",   false},  // a missing part counts as 0
      {"3.1",   "3.1.0.1",   true},
      {"3.1.1", "3.1",       false},
      {"2.0",   "1.2.3",     false},
      {"1.10",  "1.9.1",     false},
      {"3.1.1", "",          false},  // no version offers nothing
      {"3.1.1", "v4",        false},  // no digits read as 0
      {"3.1.1", " 3.1.2",    true},   // leading space skipped
      {"3.1.1", "3.1.2-beta", true},  // digits up to the first non-digit
      {"3.1.1", "3.-2",      false},
      {"3.1.1", "3.99999999999999999999999", true},  // saturates instead of wrapping
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.local) + " vs " + c.remote);
    EXPECT_EQ(SLMainViewController::versionIsOlder(c.local, c.remote), c.older);
  }
}

TEST_F(StartScreenTest, SendsOneUnsignedEmptyPostToTheUserApiOnEveryCreation) {
  Settings::shared().set("user_api_base", "http://users.test:7001");
  UserDefaults::standard().setString(keys::kNonce, "n-1");
  UserDefaults::standard().setString(keys::kToken, "t-1");
  show();
  ASSERT_EQ(app.fake().requestCount(), 1u);
  HttpRequest sent = app.fake().lastRequest();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.url, "http://users.test:7001/api/version_ios");
  EXPECT_EQ(sent.body, "");
  EXPECT_TRUE(app.huds().empty()) << "no spinner for the check";

  auto second = ViewController::create<SLMainViewController>();
  second->view();
  app.runUntilIdle();
  EXPECT_EQ(app.fake().requestCount(), 2u);
}

TEST(StartVersionCheck, UpdateAlertFollowsTheReplyAndItsButtonsOpenTheUrl) {
  const std::string url = "http://store.test/app/id42";
  struct Case {
    const char* name;
    Value reply;
    std::vector<std::string> buttons;  // empty: no alert
    const char* press;
    bool opens;
  };
  auto reply = [&](const Value& version, const Value& enforce) {
    Value r = {{"url", url}, {"fortest", "false"}};
    if (!version.is_null()) r["version"] = version;
    if (!enforce.is_null()) r["enforce"] = enforce;
    return r;
  };
  const Case kCases[] = {
      {"optional, accepted", reply("3.2", "false"), {"下次更新", "立即更新"}, "立即更新", true},
      {"optional, declined", reply("3.1.2", "false"), {"下次更新", "立即更新"}, "下次更新", false},
      {"no enforce means optional", reply("3.10", Value()), {"下次更新", "立即更新"}, "立即更新", true},
      {"forced", reply("4", "true"), {"立即更新"}, "立即更新", true},
      {"same version", reply(kAppShortVersion, "true"), {}, "", false},
      {"same with a zero part", reply("3.1.1.0", "false"), {}, "", false},
      {"older", reply("3.1", "false"), {}, "", false},
      {"old version with a big last part", reply("2.99", "false"), {}, "", false},
      {"no version", reply(Value(), "true"), {}, "", false},
      {"version as a number", reply(4.0, "false"), {"下次更新", "立即更新"}, "立即更新", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    StartScreen s;
    s.show();
    s.answerVersion(c.reply);
    auto alerts = s.inspector.alerts();
    if (c.buttons.empty()) {
      EXPECT_TRUE(alerts.empty());
      continue;
    }
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "版本更新");
    EXPECT_EQ(alerts[0]->message(), "有新版本更新");
    std::vector<std::string> titles;
    for (int i = 0; i < alerts[0]->numberOfButtons(); ++i) titles.push_back(alerts[0]->buttonTitleAtIndex(i));
    EXPECT_EQ(titles, c.buttons);
    ASSERT_TRUE(s.inspector.pressAlertButton(c.press));
    s.app.runUntilIdle();
    EXPECT_TRUE(s.inspector.alerts().empty()) << "closed, and not shown again";
    EXPECT_EQ(UrlOpener::shared().openedUrls(), c.opens ? std::vector<std::string>{url} : std::vector<std::string>{});
  }
}

TEST(StartVersionCheck, ReplyFortestIsStoredAndKeptByTheScreen) {
  struct Case {
    const char* name;
    Value fortest;  // null: absent from the reply
  };
  const Case kCases[] = {{"true", "true"}, {"false", "false"}, {"absent", Value()}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    StartScreen s;
    UserDefaults::standard().setString(keys::kForTest, "stale");
    s.show();
    EXPECT_EQ(s.main->fortest(), "true") << "before any reply";
    Value reply = {{"version", kAppShortVersion}, {"enforce", "false"}, {"url", ""}};
    if (!c.fortest.is_null()) reply["fortest"] = c.fortest;
    s.answerVersion(reply);
    EXPECT_EQ(s.main->fortest(), c.fortest);
    // On disk too.
    UserDefaults reread(UserDefaults::standard().filePath());
    EXPECT_EQ(reread.objectForKey(keys::kForTest), c.fortest);
    EXPECT_TRUE(s.inspector.alerts().empty());
  }
}

TEST(StartVersionCheck, FailedCheckStoresTrueAndSaysSoWithoutAnAlert) {
  struct Case {
    const char* name;
    long status;  // 0: no HTTP reply at all
    const char* contentType;
    const char* body;
  };
  const Case kCases[] = {
      {"no connection", 0, "", ""},
      {"server error", 500, "text/html", "{\"version\":\"9.0\"}"},
      {"not JSON", 200, "text/html", "<html>gateway</html>"},
      {"unaccepted type", 200, "image/png", "{\"version\":\"9.0\"}"},
      {"white space other than one space", 200, "application/json", "   "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    StartScreen s;
    UserDefaults::standard().setString(keys::kForTest, "false");
    s.show();
    if (c.status == 0)
      s.app.fake().fail("could not connect");
    else
      s.answerVersion(c.status, c.contentType, c.body);
    s.app.runUntilIdle();
    EXPECT_EQ(s.app.huds(), std::vector<std::string>{"toast:请检查您的网络连接!"});
    UserDefaults reread(UserDefaults::standard().filePath());
    EXPECT_EQ(reread.stringForKey(keys::kForTest), "true");
    EXPECT_EQ(s.main->fortest(), "true") << "the screen's own copy keeps its value";
    EXPECT_TRUE(s.inspector.alerts().empty());
    // The screen works as usual.
    EXPECT_TRUE(s.inspector.tap("我想要去..."));
  }
}

TEST(StartVersionCheck, ReplyWithAnythingButAnObjectOffersNothing) {
  for (const char* body : {"null", "[\"9.0\"]", "\"9.0\"", " ", ""}) {
    SCOPED_TRACE(body);
    StartScreen s;
    UserDefaults::standard().setString(keys::kForTest, "true");
    s.show();
    s.answerVersion(200, "application/json", body);
    EXPECT_TRUE(s.inspector.alerts().empty());
    EXPECT_TRUE(s.app.huds().empty());
    EXPECT_TRUE(s.main->fortest().is_null());
    EXPECT_FALSE(UserDefaults::standard().hasKey(keys::kForTest));
  }
}

TEST_F(StartScreenTest, ReleasedScreenDropsTheReply) {
  show();
  app.window()->setRootViewController(nullptr);
  std::weak_ptr<SLMainViewController> weak = main;
  main.reset();
  nav.reset();
  app.runUntilIdle();
  ASSERT_TRUE(weak.expired());
  EXPECT_TRUE(app.fake().released(0));
  UserDefaults::standard().setString(keys::kForTest, "false");
  app.fake().fail(0, "late");
  app.runUntilIdle();
  EXPECT_TRUE(app.huds().empty());
  EXPECT_EQ(UserDefaults::standard().stringForKey(keys::kForTest), "false");
}

}  // namespace
}  // namespace selvaro
