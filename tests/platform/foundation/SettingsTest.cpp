#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "../../support/FifoRelease.h"
#include "TempDir.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/KnownSettings.h"
#include "platform/foundation/Settings.h"

namespace selvaro {
namespace {

// What follows the line and column of a file that is not JSON is the JSON library's own account, which changes with
// it: the file, the line and the column are what a person is promised.
const std::string kJsonLibraryWords = ": …";

void expectSays(const std::string& error, const std::string& expected) {
  if (!expected.ends_with(kJsonLibraryWords)) {
    EXPECT_EQ(error, expected);
    return;
  }
  const std::string where = expected.substr(0, expected.size() - kJsonLibraryWords.size()) + ": ";
  EXPECT_TRUE(error.starts_with(where) && error.size() > where.size()) << error << "\nwhere " << where << "...";
}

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
  // Keys the app knows, which this file leaves out and does not list as secret.
  ScopedEnv otherHost("SELVARO_OPS_API_BASE", "https://ops.example.test");
  ScopedEnv salt("SELVARO_SIGNING_SALT", "salt-from-env");
  Settings::reload(file_);
  auto& s = Settings::shared();
  EXPECT_EQ(s.userApiBase(), "https://api.example.test");
  EXPECT_EQ(s.get("ops_api_base"), "https://ops.example.test");
  EXPECT_EQ(s.get("signing_salt"), "salt-from-env");
  EXPECT_EQ(s.listing()["signing_salt"], "***");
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
  ASSERT_TRUE(Files::writeAtomic(dir_ / "large.json", "{" + std::string(1024 * 1024 - 1, ' ') + "}"));
  struct Case {
    std::string path;
    std::string loadError;
  };
  const Case kCases[] = {
      {dir_ / "missing.json", "cannot read " + dir_ / "missing.json" + ": No such file or directory"},
      {dir_ / "corrupt.json", dir_ / "corrupt.json" + " is not JSON: line 1, column 19" + kJsonLibraryWords},
      {dir_.path(), "not a file: " + dir_.path()},
      {dir_ / "fifo.json", "not a file: " + dir_ / "fifo.json"},
      {dir_ / "large.json", "file too large: " + dir_ / "large.json" + " (over 1 MB)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    FifoRelease release(dir_ / "fifo.json");
    Settings::reload(c.path);
    EXPECT_EQ(Settings::shared().get("user_api_base", "fb"), "fb");
    EXPECT_EQ(Settings::shared().listing(), Value::object());
    expectSays(Settings::shared().loadError(), c.loadError);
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
      {"prose", "this is { not json", " is not JSON: line 1, column 2" + kJsonLibraryWords, Value::object()},
      {"wrong further down",
       "{\n  \"user_api_base\": \"http://127.0.0.1:1\",\n  \"ops_api_base\" \"http://127.0.0.1:2\"\n}",
       " is not JSON: line 3, column 37" + kJsonLibraryWords, Value::object()},
      {"empty", "", " is not JSON: line 1, column 1" + kJsonLibraryWords, Value::object()},
      {"an array", "[\"user_api_base\"]", " holds an array, not an object of settings", Value::object()},
      {"a host as a number", R"({"user_api_base": 8610, "ops_app_key": 7302865})",
       ": \"user_api_base\" is a number, where a text (an address or file name) is expected",
       Value{{"ops_app_key", "7302865"}}},
      {"values that are no setting",
       R"({"ca_file": false, "nested": {"a": 1}, "secret_keys": ["app_secret", 7], "app_secret": "s"})",
       ": \"ca_file\" is false, where a text (an address or file name) is expected; \"nested\" is an object, where a "
       "text or a number is expected; \"secret_keys\" holds a number, where only key names are expected",
       Value{{"app_secret", "***"}}},
      {"names and schemes as numbers",
       R"({"alipay_show_host": 1, "ca_file": 2, "geocoder_places": 3, "return_url_scheme": 4, "store_page_url": 5,
           "weibo_redirect_uri": 6})",
       ": \"alipay_show_host\" is a number, where a text (an address or file name) is expected; \"ca_file\" is a "
       "number, where a text (an address or file name) is expected; \"geocoder_places\" is a number, where a text (an "
       "address or file name) is expected; \"return_url_scheme\" is a number, where a text (an address or file name) "
       "is expected; \"store_page_url\" is a number, where a text (an address or file name) is expected; "
       "\"weibo_redirect_uri\" is a number, where a text (an address or file name) is expected",
       Value::object()},
      {"secret keys not a list", R"({"secret_keys": "app_secret"})",
       ": \"secret_keys\" is a text, where an array of key names is expected", Value::object()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_ / "settings-case.json";
    ASSERT_TRUE(Files::writeAtomic(path, c.text));
    Settings::reload(path);
    expectSays(Settings::shared().loadError(), path + c.loadError);
    EXPECT_EQ(Settings::shared().listing(), c.kept);
  }
}

std::string envNameOf(const std::string& key) {
  std::string name = "SELVARO_";
  for (unsigned char c : key) name += static_cast<char>(std::toupper(c));
  return name;
}

const char* const kHosts[] = {"user_api_base",     "ops_api_base",    "mobile_web_base",
                              "wechat_oauth_base", "alipay_api_base", "wechat_pay_api_base"};
const char* const kSigningSecrets[] = {"signing_salt", "ops_app_secret", "alipay_private_key", "wechat_pay_api_key"};

// The members of a settings file that gives every host and every secret requests are signed with, but `leftOut`.
std::string everythingNeeded(const std::string& leftOut = "") {
  std::string members;
  for (const char* host : kHosts) members += std::string(", \"") + host + "\": \"http://127.0.0.1:1\"";
  for (const char* secret : kSigningSecrets)
    if (secret != leftOut) members += std::string(", \"") + secret + "\": \"s\"";
  return members;
}

// A time-out of -5 s or "abc" became 60 s, and one of "inf" or 1e300 overflowed the milliseconds curl is given.
TEST_F(SettingsTest, ANumberOutOfItsRangeIsFoundNamingTheKeyAndTheRange) {
  const std::string file = dir_ / "numbers.json";
  auto wrong = [&](const std::string& key, const std::string& value, const std::string& from,
                   const std::string& range) {
    return "setting " + key + " is \"" + value + "\" (in " + from + "), where " + range + " is expected";
  };
  const std::string kTimeout = "http_timeout_seconds", kSeconds = "a number from 1 to 3600";
  struct Case {
    std::string key;
    std::string inFile;            // its JSON
    const char* inEnv;             // nullptr: not set
    std::string found;             // empty: the value can be used
    std::optional<double> number;  // what the app then reads
  };
  const Case kCases[] = {
      {kTimeout, "-5", nullptr, wrong(kTimeout, "-5", file, kSeconds), std::nullopt},
      {kTimeout, "\"abc\"", nullptr, wrong(kTimeout, "abc", file, kSeconds), std::nullopt},
      {kTimeout, "\"inf\"", nullptr, wrong(kTimeout, "inf", file, kSeconds), std::nullopt},
      {kTimeout, "\"1e300\"", nullptr, wrong(kTimeout, "1e300", file, kSeconds), std::nullopt},
      {kTimeout, "0", nullptr, wrong(kTimeout, "0", file, kSeconds), std::nullopt},
      {kTimeout, "60", "nan", wrong(kTimeout, "nan", "SELVARO_HTTP_TIMEOUT_SECONDS", kSeconds), std::nullopt},
      {kTimeout, "\"abc\"", "30", "", 30},
      {kTimeout, "2.5", nullptr, "", 2.5},
      {"image_cache_megabytes", "1.5", nullptr,
       wrong("image_cache_megabytes", "1.5", file, "a whole number from 0 to 10240"), std::nullopt},
      {"image_cache_megabytes", "0", nullptr, "", 0},
      {"default_latitude", "95", nullptr, wrong("default_latitude", "95", file, "a number from -90 to 90"),
       std::nullopt},
      {"default_longitude", "\"139.7east\"", nullptr,
       wrong("default_longitude", "139.7east", file, "a number from -180 to 180"), std::nullopt},
      // Not given: the app goes without (here, without a default position).
      {"default_longitude", "\"\"", nullptr, "", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key + " " + c.inFile + " " + (c.inEnv ? c.inEnv : ""));
    ASSERT_TRUE(Files::writeAtomic(file, "{\"" + c.key + "\": " + c.inFile + everythingNeeded() + "}"));
    ScopedEnv env(envNameOf(c.key).c_str(), c.inEnv);
    Settings::reload(file);
    const auto found = Settings::shared().findings();
    EXPECT_EQ(found.unusable, c.found.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.found});
    EXPECT_TRUE(found.notices.empty());
    EXPECT_EQ(Settings::shared().number(c.key), c.number);
  }
}

// A file holding only a misspelt key started with no hosts at all, and every request failed on the network.
TEST_F(SettingsTest, AnUnknownKeyIsFoundAndSoIsEveryHostThatNothingGives) {
  const std::string file = dir_ / "misspelt.json";
  std::string text = R"({"user_api_bse": "http://127.0.0.1:1", "alipay_api_base": "")";
  for (const char* secret : kSigningSecrets) text += std::string(", \"") + secret + "\": \"s\"";
  ASSERT_TRUE(Files::writeAtomic(file, text + "}"));
  ScopedEnv ops("SELVARO_OPS_API_BASE", "http://127.0.0.1:2");
  Settings::reload(file);
  const auto found = Settings::shared().findings();
  EXPECT_EQ(found.notices, std::vector<std::string>{"setting user_api_bse in " + file +
                                                    " is none the app knows (misspelt?): nothing reads it"});
  std::vector<std::string> missing;
  for (const std::string host : kHosts) {
    if (host != "ops_api_base")
      missing.push_back("setting " + host + ": the app needs this host, and neither " + file + " nor " +
                        envNameOf(host) + " gives it");
  }
  EXPECT_EQ(found.unusable, missing);
}

// An empty variable blanks what the file gives: for a host or a secret requests are signed with, that leaves every
// request of a server without an address or with a signature its server refuses.
TEST_F(SettingsTest, AnEmptyVariableForAHostOrASigningSecretIsFoundNamingTheVariable) {
  const std::string file = dir_ / "full.json";
  ASSERT_TRUE(Files::writeAtomic(
      file, R"({"wechat_app_secret": "s", "http_timeout_seconds": "60")" + everythingNeeded() + "}"));
  const std::string kHost = "the app needs this host", kSigns = "the app signs its requests with it";
  struct Case {
    std::string key;
    std::string found;  // after "setting <key>: <variable> is empty, and "; empty: nothing is found
  };
  const Case kCases[] = {
      {"user_api_base", kHost},
      {"wechat_pay_api_base", kHost},
      {"signing_salt", kSigns},
      {"ops_app_secret", kSigns},
      {"alipay_private_key", kSigns},
      {"wechat_pay_api_key", kSigns},
      // A secret nothing is signed with, a plain text and a number the app goes without.
      {"wechat_app_secret", ""},
      {"qq_app_id", ""},
      {"http_timeout_seconds", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    ScopedEnv blank(envNameOf(c.key).c_str(), "");
    Settings::reload(file);
    EXPECT_EQ(Settings::shared().findings().unusable,
              c.found.empty() ? std::vector<std::string>{}
                              : std::vector<std::string>{"setting " + c.key + ": " + envNameOf(c.key) +
                                                         " is empty, and " + c.found});
    EXPECT_EQ(Settings::shared().get(c.key), "");
  }
}

// A secret requests are signed with that nothing gives, from the file or the environment, had every signed request
// refused (签名错误) after a start that said nothing. It is named with where it would come from, never quoted.
TEST_F(SettingsTest, ASigningSecretThatIsMissingEmptyOrBlankIsFoundNamingWhereItWouldComeFrom) {
  const std::string file = dir_ / "secrets.json";
  const std::string kSigns = "the app signs its requests with it";
  struct Case {
    std::string key;
    const char* inFile;  // its JSON; nullptr: not in the file
    const char* inEnv;   // nullptr: not set
    std::string found;   // empty: nothing is found
  };
  const Case kCases[] = {
      {"signing_salt", "\"\"", nullptr,
       "setting signing_salt is empty in " + file + ", and " + kSigns + "; give it there or in SELVARO_SIGNING_SALT"},
      {"ops_app_secret", "\" \\t \"", nullptr,
       "setting ops_app_secret holds only white space in " + file + ", and " + kSigns +
           "; give it there or in SELVARO_OPS_APP_SECRET"},
      {"wechat_pay_api_key", nullptr, nullptr,
       "setting wechat_pay_api_key: " + kSigns + ", and neither " + file + " nor SELVARO_WECHAT_PAY_API_KEY gives it"},
      {"alipay_private_key", "\"\"", "   ",
       "setting alipay_private_key: SELVARO_ALIPAY_PRIVATE_KEY holds only white space, and " + kSigns},
      {"signing_salt", "\"salt\"", "\n",
       "setting signing_salt: SELVARO_SIGNING_SALT holds only white space, and " + kSigns},
      // Given by one or the other; spaces around a secret are part of it.
      {"alipay_private_key", nullptr, "key", ""},
      {"ops_app_secret", "\"\"", "secret", ""},
      {"signing_salt", "\" s \"", nullptr, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key + " " + (c.inFile ? c.inFile : "-") + " " + (c.inEnv ? c.inEnv : "-"));
    const std::string member = c.inFile ? "\"" + c.key + "\": " + c.inFile + ", " : "";
    ASSERT_TRUE(Files::writeAtomic(file, "{" + member + "\"qq_app_id\": \"1\"" + everythingNeeded(c.key) + "}"));
    ScopedEnv env(envNameOf(c.key).c_str(), c.inEnv);
    Settings::reload(file);
    EXPECT_EQ(Settings::shared().findings().unusable,
              c.found.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.found});
  }
}

// The JSON library keeps the last of a key given twice: a person who edits the first sees nothing change.
TEST_F(SettingsTest, AKeyGivenMoreThanOnceIsFoundByItsName) {
  const std::string file = dir_ / "twice.json";
  const std::string text = R"({"_about": "a", "_about": "b", "signing_salt": "first", "secret_keys": ["x"],
      "nested": {"k": 1, "k": 2}, "signing_salt": "second", "secret_keys": ["y"], "signing_salt": "third")";
  ASSERT_TRUE(Files::writeAtomic(file, text + everythingNeeded("signing_salt") + "}"));
  Settings::reload(file);
  const auto twice = [&](const std::string& key) {
    return "setting " + key + " is given more than once in " + file + ": only the last is used";
  };
  EXPECT_EQ(
      Settings::shared().findings().notices,
      (std::vector<std::string>{"setting nested in " + file + " is none the app knows (misspelt?): nothing reads it",
                                twice("signing_salt"), twice("secret_keys")}));
  EXPECT_EQ(Settings::shared().get("signing_salt"), "third");
}

// A variable nothing reads (most likely misspelt) is found by its name, never its value; the ones the programs and
// scripts read themselves, and one for a key of the file, are not.
TEST_F(SettingsTest, AVariableNothingReadsIsFoundByItsNameAlone) {
  ScopedEnv misspelt("SELVARO_WECHAT_PAY_APIKEY", "Vq3LmT8xNc2RbZ7p");
  ScopedEnv another("SELVARO_ALIPAY_PARTNR", "2088");
  ScopedEnv known("SELVARO_QQ_APP_ID", "1");
  ScopedEnv ofTheFile("SELVARO_RATIO", "0.7");
  ScopedEnv listedSecret("SELVARO_ENV_ONLY_SECRET", "e");
  ScopedEnv home("SELVARO_HOME", dir_.path().c_str());
  ScopedEnv jobs("SELVARO_JOBS", "4");
  ScopedEnv seed("SELVARO_FUZZ_SEED", "7");
  ScopedEnv standinArgs("SELVARO_STANDIN_ARGS", "--update forced");
  ScopedEnv standinKey("SELVARO_STANDIN_ALIPAY_NOTIFY_PRIVATE_KEY", "k");
  Settings::reload(file_);
  const auto unknown = [](const std::string& name) {
    return "environment variable " + name + " is none the app knows (misspelt?): nothing reads it";
  };
  // After the keys of the file the app does not know.
  std::vector<std::string> variables;
  for (const auto& found : Settings::shared().findings().notices)
    if (found.starts_with("environment variable ")) variables.push_back(found);
  EXPECT_EQ(variables,
            (std::vector<std::string>{unknown("SELVARO_ALIPAY_PARTNR"), unknown("SELVARO_WECHAT_PAY_APIKEY")}));
}

// The shipped file documents every key the app reads, and a start with it has nothing to say.
TEST_F(SettingsTest, TheShippedFileHoldsEveryKeyTheAppKnowsAndNothingWrong) {
  Settings::reload();
  const auto found = Settings::shared().findings();
  EXPECT_EQ(found.notices, std::vector<std::string>{});
  EXPECT_EQ(found.unusable, std::vector<std::string>{});
  const Value listing = Settings::shared().listing();
  for (const KnownSetting& known : knownSettings()) {
    const std::string key(known.key);
    EXPECT_TRUE(listing.contains(key)) << key;
    if (known.secret) {
      EXPECT_EQ(listing.value(key, ""), "***") << key;
    }
  }
}

}  // namespace
}  // namespace selvaro
