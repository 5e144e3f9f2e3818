#pragma once
// Calendar days and the device's time zone: "yyyy-MM-dd" texts, day arithmetic, and the local day of an instant.
// The zone is injectable so that tests can pin one; by default it is the process's own.

#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace selvaro {

// A day of the civil calendar, without a time zone.
struct Day {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  auto operator<=>(const Day&) const = default;
};

class TimeZone {
 public:
  virtual ~TimeZone() = default;
  // Seconds east of UTC in force at the instant.
  virtual long offsetAt(std::chrono::sys_seconds instant) const = 0;
  // The zone's name, for drawings and logs.
  virtual std::string name() const = 0;
};

// A zone without daylight saving time, "UTC+08:00" and the like.
class FixedTimeZone : public TimeZone {
 public:
  explicit FixedTimeZone(long secondsEast) : offset_(secondsEast) {}
  long offsetAt(std::chrono::sys_seconds) const override { return offset_; }
  std::string name() const override;

 private:
  long offset_;
};

// The process's zone (TZ and /etc/localtime), as the platform's system zone.
class SystemTimeZone : public TimeZone {
 public:
  long offsetAt(std::chrono::sys_seconds instant) const override;
  std::string name() const override { return "system"; }
};

class Dates {
 public:
  // The device zone every local day below is taken in. Null restores the system zone. Main thread.
  static void setDeviceTimeZone(std::shared_ptr<const TimeZone> zone);
  static const TimeZone& deviceTimeZone();

  // The process's local time of t written with strftime's format (at most 31 characters), as a server or an
  // outside service stamps its messages; not the device zone above.
  static std::string systemLocalText(std::time_t t, const char* format);

  // "yyyy-MM-dd" with zero padding.
  static std::string format(const Day& day);
  // Exactly "yyyy-MM-dd" naming a real day (no 02-30); nullopt otherwise.
  static std::optional<Day> parse(const std::string& text);
  static bool isValid(const Day& day);

  static Day addDays(const Day& day, int days);
  static Day addMonths(const Day& firstOfMonth, int months);  // the first of the month so many months on
  // to − from, in days.
  static int daysBetween(const Day& from, const Day& to);
  static int daysInMonth(int year, int month);
  // 0 Sunday .. 6 Saturday.
  static int weekday(const Day& day);

  // The local day of an instant in the device zone, and the instant that day begins there.
  static Day dayOf(std::chrono::sys_seconds instant);
  static std::chrono::sys_seconds startOf(const Day& day);
  // "yyyy-MM-dd" of an instant in the device zone.
  static std::string formatInstant(std::chrono::sys_seconds instant);
  // Today in the device zone, from the wall clock (or the one a test sets).
  static Day today();
  // The wall clock's instant (or the one a test sets).
  static std::chrono::sys_seconds now();
  // Tests pin the wall clock; nullopt returns to the system's.
  static void setNowForTesting(std::optional<std::chrono::sys_seconds> now);
};

}  // namespace selvaro
