#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Dates.h"

namespace selvaro::testing {
namespace {

using namespace std::chrono;

sys_seconds utc(int y, int m, int d, int h = 0, int min = 0) {
  return sys_days{year{y} / m / d} + hours{h} + minutes{min};
}

// A zone that moves its clocks at one instant, as a summer-time change does.
class SwitchingZone : public TimeZone {
 public:
  SwitchingZone(sys_seconds at, long before, long after) : at_(at), before_(before), after_(after) {}
  long offsetAt(sys_seconds instant) const override { return instant < at_ ? before_ : after_; }
  std::string name() const override { return "switching"; }

 private:
  sys_seconds at_;
  long before_, after_;
};

class DatesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Dates::setDeviceTimeZone(nullptr);
    Dates::setNowForTesting(std::nullopt);
  }
};

TEST_F(DatesTest, OnlyRealDaysInExactlyTenCharactersParse) {
  struct Case {
    const char* text;
    std::optional<Day> day;
  };
  const Case kCases[] = {
      {"2026-12-20", Day{2026, 12, 20}}, {"2024-02-29", Day{2024, 2, 29}}, {"2000-01-01", Day{2000, 1, 1}},
      {"2023-02-29", std::nullopt},      {"2026-13-01", std::nullopt},     {"2026-00-10", std::nullopt},
      {"2026-04-31", std::nullopt},      {"2026-1-05", std::nullopt},      {"2026/01/05", std::nullopt},
      {"2026-01-05 ", std::nullopt},     {"+026-01-05", std::nullopt},     {"", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Dates::parse(c.text), c.day);
    if (c.day) {
      EXPECT_EQ(Dates::format(*c.day), c.text);
    }
  }
  EXPECT_EQ(Dates::format({987, 3, 4}), "0987-03-04");
}

TEST_F(DatesTest, DayArithmeticCrossesMonthsYearsAndLeapDays) {
  struct Case {
    Day from;
    int days;
    Day to;
  };
  const Case kCases[] = {
      {{2026, 12, 30}, 3, {2027, 1, 2}}, {{2024, 2, 28}, 1, {2024, 2, 29}}, {{2023, 2, 28}, 1, {2023, 3, 1}},
      {{2026, 3, 1}, -1, {2026, 2, 28}}, {{2026, 1, 31}, 0, {2026, 1, 31}}, {{2025, 12, 12}, 365, {2026, 12, 12}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(Dates::format(c.from) + " + " + std::to_string(c.days));
    EXPECT_EQ(Dates::addDays(c.from, c.days), c.to);
    EXPECT_EQ(Dates::daysBetween(c.from, c.to), c.days);
  }
  EXPECT_EQ(Dates::addMonths({2026, 12, 1}, 1), (Day{2027, 1, 1}));
  EXPECT_EQ(Dates::addMonths({2026, 1, 1}, -1), (Day{2025, 12, 1}));
  EXPECT_EQ(Dates::daysInMonth(2024, 2), 29);
  EXPECT_EQ(Dates::daysInMonth(2026, 2), 28);
  EXPECT_EQ(Dates::weekday({2026, 12, 12}), 6);  // a Saturday
}

TEST_F(DatesTest, LocalDaysFollowTheInjectedDeviceZone) {
  // 20:00 UTC is already the next day east of UTC+4 and still the same day in the west.
  const sys_seconds evening = utc(2026, 12, 12, 20);
  struct Case {
    long offset;
    const char* day;
    sys_seconds midnight;  // when the 13th begins there
  };
  const Case kCases[] = {
      {8 * 3600, "2026-12-13", utc(2026, 12, 12, 16)},
      {0, "2026-12-12", utc(2026, 12, 13, 0)},
      {-5 * 3600, "2026-12-12", utc(2026, 12, 13, 5)},
  };
  for (const auto& c : kCases) {
    Dates::setDeviceTimeZone(std::make_shared<FixedTimeZone>(c.offset));
    SCOPED_TRACE(Dates::deviceTimeZone().name());
    EXPECT_EQ(Dates::formatInstant(evening), c.day);
    EXPECT_EQ(Dates::startOf({2026, 12, 13}), c.midnight);
    Dates::setNowForTesting(evening);
    EXPECT_EQ(Dates::format(Dates::today()), c.day);
  }
  EXPECT_EQ(FixedTimeZone(-(3 * 3600 + 1800)).name(), "UTC-03:30");
}

TEST_F(DatesTest, ADayBeginsAtItsFirstInstantWhenTheClocksMoveAroundMidnight) {
  // Clocks jump from UTC-3 to UTC-2 at local midnight of 2026-10-04: that day begins at 01:00 local.
  const sys_seconds jump = utc(2026, 10, 4, 3);
  Dates::setDeviceTimeZone(std::make_shared<SwitchingZone>(jump, -3 * 3600, -2 * 3600));
  EXPECT_EQ(Dates::startOf({2026, 10, 4}), jump);
  EXPECT_EQ(Dates::formatInstant(jump), "2026-10-04");
  EXPECT_EQ(Dates::formatInstant(jump - seconds{1}), "2026-10-03");
  EXPECT_EQ(Dates::startOf({2026, 10, 5}), utc(2026, 10, 5, 2));
  EXPECT_EQ(Dates::startOf({2026, 10, 3}), utc(2026, 10, 3, 3));
}

}  // namespace
}  // namespace selvaro::testing
