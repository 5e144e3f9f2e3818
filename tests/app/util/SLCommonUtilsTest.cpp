#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "app/util/SLCommonUtils.h"

namespace selvaro {
namespace {

TEST(SLCommonUtils, EmptyString) {
  struct Case {
    Value value;
    std::string text;
  };
  const Case cases[] = {
      {"abc", "abc"},
      {"", ""},
      {" ", " "},
      {0, "0"},
      {-12, "-12"},
      {18446744073709551615ull, "18446744073709551615"},
      {1.5, "1.5"},
      {0.1, "0.1"},
      {2.0, "2"},
      {1e20, "100000000000000000000"},
      {true, "1"},
      {false, "0"},
      {nullptr, ""},
      {Value::object(), ""},
      {Value::array({"a"}), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(SLCommonUtils::emptyString(c.value), c.text);
    EXPECT_EQ(SLCommonUtils::isEmptyString(c.value), c.text.empty());
  }
}

// Each case runs in zones east and west of UTC (one with summer time), so that a date computed in
// UTC or with a fixed offset is caught.
class DateFromString : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TZ");
    if (old != nullptr) saved_ = old;
    hadTz_ = old != nullptr;
    setenv("TZ", GetParam(), 1);
    tzset();
  }
  void TearDown() override {
    if (hadTz_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  std::string saved_;
  bool hadTz_ = false;
};

TEST_P(DateFromString, LocalMidnightOfTheFirstTenCharacters) {
  struct Case {
    const char* text;
    const char* localTime;  // nullptr: no date
  };
  const Case cases[] = {
      {"2024-03-05", "2024-03-05 00:00:00"},
      {"2024-03-05 18:30:00", "2024-03-05 00:00:00"},
      {"2024-02-29xyz", "2024-02-29 00:00:00"},
      {"1999-12-31", "1999-12-31 00:00:00"},
      {"2024/03/05", nullptr},
      {"2024/03/05 18:30:00", nullptr},
      {"2024-3-05 ", nullptr},
      {"24-03-05", nullptr},
      {"2024-03-0", nullptr},
      {"", nullptr},
      {"2023-02-29", nullptr},
      {"2024-13-01", nullptr},
      {"2024-00-10", nullptr},
      {"2024-01-00", nullptr},
      {"+024-01-01", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto date = SLCommonUtils::dateFromString(c.text);
    ASSERT_EQ(date.has_value(), c.localTime != nullptr);
    if (!date) continue;
    const std::time_t t = date->time_since_epoch().count();
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    EXPECT_STREQ(text, c.localTime);
  }
}

INSTANTIATE_TEST_SUITE_P(Zones, DateFromString, ::testing::Values("UTC0", "CST-8", "PST8PDT,M3.2.0,M11.1.0"));

TEST(SLCommonUtils, DeviceIPAddress) {
  EXPECT_EQ(SLCommonUtils::getDeviceIPAddress("lo"), "127.0.0.1");
  EXPECT_EQ(SLCommonUtils::getDeviceIPAddress("no-such-interface"), "an error occurred when obtaining ip address");
}

}  // namespace
}  // namespace selvaro
