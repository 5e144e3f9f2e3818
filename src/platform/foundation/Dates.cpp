#include "platform/foundation/Dates.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace selvaro {

namespace {

using namespace std::chrono;

std::shared_ptr<const TimeZone>& zoneSlot() {
  static std::shared_ptr<const TimeZone> zone = std::make_shared<SystemTimeZone>();
  return zone;
}

std::optional<sys_seconds>& pinnedNow() {
  static std::optional<sys_seconds> now;
  return now;
}

year_month_day toYmd(const Day& d) {
  return year_month_day{year{d.year}, month{static_cast<unsigned>(d.month)},
                        std::chrono::day{static_cast<unsigned>(d.day)}};
}

Day fromYmd(const year_month_day& ymd) {
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

sys_days toSysDays(const Day& d) { return sys_days{toYmd(d)}; }

}  // namespace

std::string FixedTimeZone::name() const {
  long total = offset_ < 0 ? -offset_ : offset_;
  char buf[32];
  std::snprintf(buf, sizeof buf, "UTC%c%02ld:%02ld", offset_ < 0 ? '-' : '+', total / 3600, (total % 3600) / 60);
  return buf;
}

long SystemTimeZone::offsetAt(sys_seconds instant) const {
  std::time_t t = static_cast<std::time_t>(instant.time_since_epoch().count());
  std::tm local{};
  localtime_r(&t, &local);
  return local.tm_gmtoff;
}

void Dates::setDeviceTimeZone(std::shared_ptr<const TimeZone> zone) {
  zoneSlot() = zone ? std::move(zone) : std::make_shared<SystemTimeZone>();
}

const TimeZone& Dates::deviceTimeZone() { return *zoneSlot(); }

std::string Dates::systemLocalText(std::time_t t, const char* format) {
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  return std::strftime(text, sizeof text, format, &local) ? text : "";
}

std::string Dates::format(const Day& day) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", day.year, day.month, day.day);
  return buf;
}

std::optional<Day> Dates::parse(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int parts[3] = {0, 0, 0};
  const size_t starts[3] = {0, 5, 8};
  const size_t lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p) {
    for (size_t i = starts[p]; i < starts[p] + lengths[p]; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      parts[p] = parts[p] * 10 + (text[i] - '0');
    }
  }
  Day day{parts[0], parts[1], parts[2]};
  if (!isValid(day)) return std::nullopt;
  return day;
}

bool Dates::isValid(const Day& day) {
  return day.month >= 1 && day.month <= 12 && day.day >= 1 && day.day <= 31 && toYmd(day).ok();
}

Day Dates::addDays(const Day& day, int days) {
  return fromYmd(year_month_day{toSysDays(day) + std::chrono::days{days}});
}

Day Dates::addMonths(const Day& firstOfMonth, int months) {
  year_month ym{year{firstOfMonth.year}, month{static_cast<unsigned>(firstOfMonth.month)}};
  ym += std::chrono::months{months};
  return {static_cast<int>(ym.year()), static_cast<int>(static_cast<unsigned>(ym.month())), 1};
}

int Dates::daysBetween(const Day& from, const Day& to) {
  return static_cast<int>((toSysDays(to) - toSysDays(from)).count());
}

int Dates::daysInMonth(int y, int m) {
  return static_cast<int>(
      static_cast<unsigned>(year_month_day_last{year{y}, month_day_last{month{static_cast<unsigned>(m)}}}.day()));
}

int Dates::weekday(const Day& day) { return static_cast<int>(std::chrono::weekday{toSysDays(day)}.c_encoding()); }

Day Dates::dayOf(sys_seconds instant) {
  const long offset = deviceTimeZone().offsetAt(instant);
  const sys_seconds local = instant + seconds{offset};
  return fromYmd(year_month_day{floor<std::chrono::days>(local)});
}

sys_seconds Dates::startOf(const Day& day) {
  // Local midnight: take the offset at the UTC midnight, then check it against the offset at the result, which
  // differs only when a change of offset lies in between.
  const sys_seconds midnight{toSysDays(day)};
  sys_seconds guess = midnight - seconds{deviceTimeZone().offsetAt(midnight)};
  const long second = deviceTimeZone().offsetAt(guess);
  guess = midnight - seconds{second};
  // A midnight skipped by a change of offset: the day begins at the first instant that lies in it.
  if (dayOf(guess) != day) {
    while (dayOf(guess) < day) guess += minutes{30};
  }
  return guess;
}

std::string Dates::formatInstant(sys_seconds instant) { return format(dayOf(instant)); }

Day Dates::today() { return dayOf(now()); }

sys_seconds Dates::now() {
  if (auto pinned = pinnedNow()) return *pinned;
  return floor<seconds>(system_clock::now());
}

void Dates::setNowForTesting(std::optional<sys_seconds> now) { pinnedNow() = now; }

}  // namespace selvaro
