// The stand-in's own settings: its file and environment over the app's settings, and the keys of the providers it
// plays, which the app does not hold.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/Settings.h"
#include "standin/StandinSettings.h"

namespace selvaro {
namespace {

class StandinSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/selvaro-standin-settings-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir_ = pattern;
  }
  void TearDown() override {
    for (const char* name : {"SELVARO_STANDIN_OWN", "SELVARO_STANDIN_SECRET"}) unsetenv(name);
    std::filesystem::remove_all(dir_);
  }
  std::string write(const std::string& text) {
    const std::string path = dir_ + "/standin.json";
    std::ofstream(path) << text;
    return path;
  }
  std::string dir_;
};

TEST_F(StandinSettingsTest, ItsFileAndEnvironmentGoOverTheAppsSettings) {
  const std::string path = write(R"({"_about": "x", "secret_keys": ["secret"], "own": "from the file", "plain": 7,
                                     "wechat_pay_api_key": ""})");
  setenv("SELVARO_STANDIN_OWN", "from the environment", 1);
  setenv("SELVARO_STANDIN_SECRET", "only in the environment", 1);
  const StandinSettings settings(path);
  EXPECT_EQ(settings.loadError(), "");
  EXPECT_EQ(settings.get("own"), "from the environment");
  EXPECT_EQ(settings.get("secret"), "only in the environment");
  EXPECT_EQ(settings.get("plain"), "7");
  EXPECT_EQ(settings.get("wechat_pay_api_key"), "") << "its own value, empty, over the app's";
  ASSERT_FALSE(Settings::shared().get("wechat_app_id").empty());
  EXPECT_EQ(settings.get("wechat_app_id"), Settings::shared().get("wechat_app_id")) << "the app's, which it lacks";
}

TEST_F(StandinSettingsTest, AFileThatCannotBeReadIsSaid) {
  for (const std::string& path : {dir_ + "/missing.json", write("[1, 2]")}) {
    SCOPED_TRACE(path);
    const StandinSettings settings(path);
    EXPECT_NE(settings.loadError().find(path), std::string::npos) << settings.loadError();
  }
}

// A notification key of the wrong kind left the stand-in's Alipay unable to sign or check a thing, after a start that
// said nothing. Its own key pair is text alone; what it shares with the app is read as the app reads it.
TEST_F(StandinSettingsTest, AValueOfTheWrongKindIsSaidAsTheAppSaysItsOwn) {
  struct Case {
    const char* name;
    std::string text;
    std::string said;  // after the path
  };
  const Case kCases[] = {
      {"its key an object", R"({"alipay_notify_private_key": {"n": 1}})",
       ": \"alipay_notify_private_key\" is an object, where a text is expected"},
      {"its key a number", R"({"alipay_notify_public_key": 1e400})",
       ": \"alipay_notify_public_key\" is a number, where a text is expected"},
      {"a shared value", R"({"wechat_pay_mch_id": true, "mobile_web_base": 8610})",
       ": \"mobile_web_base\" is a number, where a text (an address or file name) is expected; \"wechat_pay_mch_id\" "
       "is true, where a text or a number is expected"},
      {"a shared number", R"({"wechat_pay_mch_id": 1268459301})", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = write(c.text);
    const StandinSettings settings(path);
    EXPECT_EQ(settings.loadError(), c.said.empty() ? "" : path + c.said);
  }
}

TEST_F(StandinSettingsTest, AKeyGivenMoreThanOnceIsSaidAndTheLastCounts) {
  const std::string path = write(R"({"own": "first", "own": "second"})");
  const StandinSettings settings(path);
  EXPECT_EQ(settings.loadError(), "");
  EXPECT_EQ(settings.notices(),
            std::vector<std::string>{"setting own is given more than once in " + path + ": only the last is used"});
  EXPECT_EQ(settings.get("own"), "second");
}

TEST_F(StandinSettingsTest, AlipaysNotificationKeysAreTheStandinsNotTheApps) {
  const StandinSettings settings;
  EXPECT_EQ(settings.loadError(), "");
  for (const char* key : {"alipay_notify_private_key", "alipay_notify_public_key"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(settings.get(key).empty());
    EXPECT_EQ(Settings::shared().get(key), "");
  }
}

}  // namespace
}  // namespace selvaro
