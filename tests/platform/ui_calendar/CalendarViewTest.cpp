#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../ui/UiTestSupport.h"
#include "platform/foundation/Dates.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/CalendarView.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/Window.h"

namespace selvaro::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Allows the listed days, puts an image under them and records every pick.
class OpenDays : public CalendarViewDelegate, public CalendarViewDataSource {
 public:
  explicit OpenDays(std::set<std::string> open) : open_(std::move(open)) {}
  bool shouldSelectDay(CalendarView&, const Day& day) override { return open_.count(Dates::format(day)) > 0; }
  void didSelectDay(CalendarView&, const Day& day) override { picks.push_back(Dates::format(day)); }
  std::string imageForDay(CalendarView&, const Day& day) override {
    return open_.count(Dates::format(day)) ? "open" : "";
  }
  std::vector<std::string> picks;

 private:
  std::set<std::string> open_;
};

class CalendarScreen : public ViewController {
 public:
  void viewDidLoad() override {
    setTitle("日历");
    view()->addSubview(std::make_shared<Label>("选择日期"));
    calendar = std::make_shared<CalendarView>(Rect{30, 100, 315, 262});
    calendar->setDelegate(days);
    calendar->setDataSource(days);
    view()->addSubview(calendar);
  }
  std::shared_ptr<OpenDays> days =
      std::make_shared<OpenDays>(std::set<std::string>{"2026-12-20", "2026-12-24", "2027-01-03"});
  std::shared_ptr<CalendarView> calendar;
};

class CalendarViewTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Dates::setDeviceTimeZone(std::make_shared<FixedTimeZone>(8 * 3600));
    // 2026-12-12 10:00 in the device zone.
    Dates::setNowForTesting(std::chrono::sys_days{std::chrono::year{2026} / 12 / 12} + std::chrono::hours{2});
  }
  void TearDown() override {
    Dates::setDeviceTimeZone(nullptr);
    Dates::setNowForTesting(std::nullopt);
    UiTest::TearDown();
  }
};

TEST_F(CalendarViewTest, OnlyDaysTheDelegateAllowsArePickedAndEachPickIsReported) {
  auto calendar = std::make_shared<CalendarView>();
  EXPECT_EQ(calendar->month(), (Day{2026, 12, 1}));  // today's month
  auto days = std::make_shared<OpenDays>(std::set<std::string>{"2026-12-20", "2026-12-24", "2027-01-03"});
  calendar->setDelegate(days);
  calendar->setDataSource(days);
  EXPECT_EQ(calendar->selectableDays(), (std::vector<Day>{{2026, 12, 20}, {2026, 12, 24}}));

  struct Case {
    const char* day;
    bool picked;
    Day monthAfter;
  };
  const Case kCases[] = {
      {"2026-12-19", false, {2026, 12, 1}}, {"2026-12-20", true, {2026, 12, 1}}, {"2027-01-03", true, {2027, 1, 1}},
      {"2027-01-04", false, {2027, 1, 1}},  {"2026-02-30", false, {2027, 1, 1}}, {"not a day", false, {2027, 1, 1}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.day);
    EXPECT_EQ(calendar->pickDay(std::string(c.day)), c.picked);
    EXPECT_EQ(calendar->month(), c.monthAfter);
  }
  EXPECT_THAT(days->picks, ElementsAre("2026-12-20", "2027-01-03"));
  EXPECT_EQ(calendar->selectedDay(), (Day{2027, 1, 3}));

  // Without a delegate every day may be picked.
  auto free = std::make_shared<CalendarView>();
  EXPECT_EQ(free->selectableDays().size(), 31u);
  EXPECT_TRUE(free->pickDay(Day{2026, 12, 1}));
  days.reset();
  calendar->reloadData();
  EXPECT_EQ(calendar->selectableDays().size(), 31u);  // January, asked again
}

TEST_F(CalendarViewTest, DrawsTheMonthWithPickableDaysTheirImagesAndThePick) {
  auto screen = ViewController::create<CalendarScreen>();
  auto window = showWindow(screen);
  runLoop();
  screen->calendar->pickDay(Day{2026, 12, 24});
  const std::string text = TextRenderer::render(window).text;
  // December 2026 begins on a Tuesday; "*" marks what can be picked, brackets the pick. The arrows share the
  // month's line, so they come, and are numbered, before the weeks under them.
  EXPECT_THAT(text, HasSubstr("(calendar 2026-12)\n"
                              "  #1 [‹]\n"
                              "  #2 [›]\n"
                              "   日   一   二   三   四   五   六\n"
                              "              1    2    3    4    5\n"
                              "    6    7    8    9   10   11   12\n"
                              "   13   14   15   16   17   18   19\n"
                              "   20*  21   22   23  [24]* 25   26\n"
                              "   27   28   29   30   31\n"
                              "  picked 2026-12-24\n"));

  // The image under exactly the days with "*" says nothing more; an image under other days is listed with them.
  struct Holidays : CalendarViewDataSource {
    std::string imageForDay(CalendarView&, const Day& day) override { return day.day == 25 ? "holiday" : ""; }
  };
  auto holidays = std::make_shared<Holidays>();
  screen->calendar->setDataSource(holidays);
  EXPECT_THAT(TextRenderer::render(window).text, HasSubstr("   27   28   29   30   31\n"
                                                           "  <holiday>: 25\n"
                                                           "  picked 2026-12-24\n"));
}

// A script written once says "+1" for tomorrow, whatever day it runs on.
TEST_F(CalendarViewTest, APickByDaysFromTodayFollowsTheDeviceToday) {
  auto screen = ViewController::create<CalendarScreen>();
  auto window = showWindow(screen);
  runLoop();
  Inspector inspector(window);
  EXPECT_FALSE(inspector.pickDay("+9"));  // 2026-12-21, shown but not open
  EXPECT_FALSE(inspector.pickDay("+"));
  EXPECT_FALSE(inspector.pickDay("+8d"));
  EXPECT_TRUE(inspector.pickDay("+8"));  // 2026-12-20
  // 2027-01-03 lies behind the next month's arrow: a finger pages first.
  EXPECT_FALSE(inspector.pickDay("+22"));
  EXPECT_EQ(screen->calendar->month(), (Day{2026, 12, 1}));
  ASSERT_TRUE(inspector.tap("下个月"));
  EXPECT_TRUE(inspector.pickDay("+22"));
  EXPECT_THAT(screen->days->picks, ElementsAre("2026-12-20", "2027-01-03"));
}

TEST_F(CalendarViewTest, APersonPicksADayByItsDateByItsNumberOrByPagingAndTapping) {
  auto screen = ViewController::create<CalendarScreen>();
  auto window = showWindow(screen);
  runLoop();
  Inspector inspector(window);
  ASSERT_EQ(inspector.calendar(), screen->calendar);

  EXPECT_FALSE(inspector.pickDay("21"));     // shown, not open
  EXPECT_TRUE(inspector.pickDay("20"));      // by its number in the month shown
  EXPECT_TRUE(inspector.tap("2026-12-24"));  // the date as its text
  EXPECT_FALSE(inspector.pickDay("32"));
  EXPECT_FALSE(inspector.tap("2026-12-25"));
  EXPECT_TRUE(inspector.tap("›"));  // the next month's arrow
  EXPECT_EQ(screen->calendar->month(), (Day{2027, 1, 1}));
  EXPECT_TRUE(inspector.pickDay("3"));
  EXPECT_TRUE(inspector.tap("上个月"));
  EXPECT_EQ(screen->calendar->month(), (Day{2026, 12, 1}));
  EXPECT_THAT(screen->days->picks, ElementsAre("2026-12-20", "2026-12-24", "2027-01-03"));

  // Nothing beneath an alert can be touched; a calendar that takes no touches cannot be picked on.
  auto alert = AlertView::create("提示", "请稍候", {}, "好", {});
  alert->show();
  EXPECT_FALSE(inspector.pickDay("2026-12-20"));
  EXPECT_FALSE(inspector.tap("2026-12-20"));
  alert->dismiss();
  screen->calendar->setUserInteractionEnabled(false);
  EXPECT_EQ(inspector.calendar(), nullptr);
  EXPECT_FALSE(inspector.pickDay("2026-12-20"));
  EXPECT_EQ(screen->days->picks.size(), 3u);
}

}  // namespace
}  // namespace selvaro::testing
