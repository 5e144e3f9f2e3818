#include <gtest/gtest.h>
#include <sys/stat.h>

#include "../../support/FifoRelease.h"
#include "TempDir.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"

namespace selvaro {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Files::writeAtomic(file_, R"({
      "_about": "notes",
      "secret_keys": ["app_secret", "env_only_secret"],
      "user_api_base": "http://127.0.0.1:1",
      "timeout_seconds": 60,
      "ratio": 0.5,
      "app_secret": "s3cr3t-value"
    })"));
  }
  void TearDown() override { Settings::reload(); }

  TempDir dir_;
  std::string file_ = dir_ / "settings.json";
  ScopedEnv noConfig_{"SELVARO_CONFIG", nullptr};
};

TEST_F(SettingsTest, ReadsTextAndNumbersAndHidesSecrets) {
  Settings::reload(file_);
  auto& s = Settings::shared();
  EXPECT_EQ(s.userApiBase(), "http://127.0.0.1:1");
  EXPECT_EQ(s.get("timeout_seconds"), "60");
  EXPECT_EQ(s.get("ratio"), "0.5");
  for (const char* notAKey : {"_about", "secret_keys", "missing"}) {
    EXPECT_EQ(s.get(notAKey, "fb"), "fb") << notAKey;
  }
  EXPECT_EQ(s.get("app_secret"), "s3cr3t-value");
  EXPECT_TRUE(s.isSecret("app_secret"));
  EXPECT_FALSE(s.isSecret("user_api_base"));
  EXPECT_EQ(s.redacted("app_secret"), "***");
  EXPECT_EQ(s.redacted("user_api_base"), "http://127.0.0.1:1");
  Value listing = s.listing();
  EXPECT_EQ(listing, (Value{{"user_api_base", "http://127.0.0.1:1"},
                            {"timeout_seconds", "60"},
                            {"ratio", "0.5"},
                            {"app_secret", "***"}}));
  EXPECT_EQ(toJsonText(listing).find("s3cr3t"), std::string::npos);

  s.set("user_api_base", "http://127.0.0.1:2");
  EXPECT_EQ(s.userApiBase(), "http://127.0.0.1:2");
}

TEST_F(SettingsTest, EnvironmentOverridesSingleKeys) {
  ScopedEnv host("SELVARO_USER_API_BASE", "https://api.example.test");
  ScopedEnv secret("SELVARO_ENV_ONLY_SECRET", "from-env");
  ScopedEnv unknown("SELVARO_NOT_IN_FILE", "x");
  Settings::reload(file_);
  auto& s = Settings::shared();
  EXPECT_EQ(s.userApiBase(), "https://api.example.test");
  EXPECT_EQ(s.get("app_secret"), "s3cr3t-value");
  // A secret may be kept out of the file and given only by the environment.
  EXPECT_EQ(s.get("env_only_secret"), "from-env");
  EXPECT_EQ(s.listing()["env_only_secret"], "***");
  EXPECT_EQ(s.get("not_in_file", "fb"), "fb");
}

TEST_F(SettingsTest, FileComesFromTheArgumentTheEnvironmentOrTheDefault) {
  {
    ScopedEnv config("SELVARO_CONFIG", file_.c_str());
    Settings::reload();
    EXPECT_EQ(Settings::shared().userApiBase(), "http://127.0.0.1:1");
  }
  Settings::reload();
  EXPECT_TRUE(Settings::shared().userApiBase().starts_with("http"));
  EXPECT_TRUE(Settings::shared().isSecret("signing_salt"));

  ASSERT_TRUE(Files::writeAtomic(dir_ / "corrupt.json", "{\"user_api_base\": "));
  ASSERT_EQ(::mkfifo((dir_ / "fifo.json").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string loadError;
  };
  const Case kCases[] = {
      {dir_ / "missing.json", "cannot read " + dir_ / "missing.json" + ": No such file or directory"},
      {dir_ / "corrupt.json", dir_ / "corrupt.json" +
                                  " is not JSON: line 1, column 19: syntax error while parsing value - unexpected "
                                  "end of input; expected '[', '{', or a literal"},
      {dir_.path(), "not a file: " + dir_.path()},
      {dir_ / "fifo.json", "not a file: " + dir_ / "fifo.json"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    FifoRelease release(dir_ / "fifo.json");
    Settings::reload(c.path);
    EXPECT_EQ(Settings::shared().get("user_api_base", "fb"), "fb");
    EXPECT_EQ(Settings::shared().listing(), Value::object());
    EXPECT_EQ(Settings::shared().loadError(), c.loadError);
  }
  Settings::reload(file_);
  EXPECT_EQ(Settings::shared().loadError(), "");
}

// A file that reads but is not settings must not pass for settings of nothing: every host, id and key would be empty.
TEST_F(SettingsTest, AFileThatIsNotAnObjectOfSettingsSaysWhereItIsWrong) {
  struct Case {
    const char* name;
    std::string text;
    std::string loadError;  // after the path
    Value kept;             // what loads all the same
  };
  const Case kCases[] = {
      {"prose", "this is { not json",
       " is not JSON: line 1, column 2: syntax error while parsing value - invalid literal; last read: 'th'",
       Value::object()},
      {"wrong further down",
       "{\n  \"user_api_base\": \"http://127.0.0.1:1\",\n  \"ops_api_base\" \"http://127.0.0.1:2\"\n}",
       " is not JSON: line 3, column 37: syntax error while parsing object separator - unexpected string literal; "
       "expected ':'",
       Value::object()},
      {"empty", "",
       " is not JSON: line 1, column 1: syntax error while parsing value - unexpected end of input; "
       "expected '[', '{', or a literal",
       Value::object()},
      {"an array", "[\"user_api_base\"]", " holds an array, not an object of settings", Value::object()},
      {"a host as a number", R"({"user_api_base": 8610, "ops_app_key": 7302865})",
       ": \"user_api_base\" is a number, where a text (an address or file name) is expected",
       Value{{"ops_app_key", "7302865"}}},
      {"values that are no setting",
       R"({"ca_file": false, "nested": {"a": 1}, "secret_keys": ["app_secret", 7], "app_secret": "s"})",
       ": \"ca_file\" is false, where a text (an address or file name) is expected; \"nested\" is an object, where a "
       "text or a number is expected; \"secret_keys\" holds a number, where only key names are expected",
       Value{{"app_secret", "***"}}},
      {"secret keys not a list", R"({"secret_keys": "app_secret"})",
       ": \"secret_keys\" is a text, where an array of key names is expected", Value::object()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_ / "settings-case.json";
    ASSERT_TRUE(Files::writeAtomic(path, c.text));
    Settings::reload(path);
    EXPECT_EQ(Settings::shared().loadError(), path + c.loadError);
    EXPECT_EQ(Settings::shared().listing(), c.kept);
  }
}

}  // namespace
}  // namespace selvaro
