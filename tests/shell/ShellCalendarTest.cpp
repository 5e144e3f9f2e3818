#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "platform/foundation/Dates.h"
#include "platform/ui/CalendarView.h"
#include "platform/ui/Inspector.h"

namespace selvaro::testing {
namespace {

using ::testing::ElementsAre;

class OpenDaysScreen : public ViewController, public CalendarViewDelegate {
 public:
  OpenDaysScreen() { setTitle("选日期"); }
  void viewDidLoad() override {
    calendar = std::make_shared<CalendarView>(Rect{30, 100, 315, 262});
    view()->addSubview(calendar);
  }
  bool shouldSelectDay(CalendarView&, const Day& day) override {
    return Dates::format(day) == "2026-12-20" || Dates::format(day) == "2027-01-03";
  }
  void didSelectDay(CalendarView&, const Day& day) override { picks.push_back(Dates::format(day)); }

  std::shared_ptr<CalendarView> calendar;
  std::vector<std::string> picks;
};

class ShellCalendarTest : public ShellTest {
 protected:
  void SetUp() override {
    Dates::setDeviceTimeZone(std::make_shared<FixedTimeZone>(8 * 3600));
    Dates::setNowForTesting(std::chrono::sys_days{std::chrono::year{2026} / 12 / 12});
    ShellTest::SetUp();
  }
  void TearDown() override {
    Dates::setDeviceTimeZone(nullptr);
    Dates::setNowForTesting(std::nullopt);
  }
};

TEST_F(ShellCalendarTest, PickChoosesAnOpenDayByDateOrNumberAndExplainsARefusal) {
  // Before the calendar is on screen there is nothing to pick on.
  std::string before = transcript("pick 2026-12-20\n");
  EXPECT_TRUE(inOrder(before, {"> pick 2026-12-20\nerror: there is no calendar on the screen"}));

  auto nav = std::dynamic_pointer_cast<NavigationController>(Application::shared().keyWindow()->rootViewController());
  ASSERT_TRUE(nav);
  auto screen = ViewController::create<OpenDaysScreen>();
  nav->pushViewController(screen, false);
  screen->calendar->setDelegate(std::static_pointer_cast<CalendarViewDelegate>(screen));
  RunLoop::main().runUntilIdle();

  // A finger reaches only the days of the month shown; another month's day says which arrow pages to it.
  std::string out = transcript(
      "pick 21\n"
      "pick 20\n"
      "pick 2027-01-03\n"
      "pick 2027-02-01\n"
      "pick 2027-03-01\n"
      "tap ›\n"
      "pick +4\n"
      "tap 2026-12-20\n"
      "pick 3\n"
      "tap ‹\n"
      "tap 2026-12-20\n"
      "pick\n");
  EXPECT_TRUE(inOrder(
      out, {"> pick 21\nerror: \"21\" cannot be picked on this calendar",  //
            "> pick 20\n== 选日期 ==", "[20]*",                            //
            "> pick 2027-01-03\nerror: the calendar shows 2026-12, not 2027-01-03: `tap ›` pages on to 2027-01\n",
            "> pick 2027-02-01\nerror: the calendar shows 2026-12, not 2027-02-01: `tap ›` 2 times pages on to "
            "2027-02\n",
            "> pick 2027-03-01\nerror: the calendar shows 2026-12, not 2027-03-01: `tap ›` 3 times pages on to "
            "2027-03\n",
            "> tap ›\n== 选日期 ==", "(calendar 2027-01)",  //
            "> pick +4\nerror: the calendar shows 2027-01, not 2026-12-16: `tap ‹` pages back to 2026-12\n",
            "> tap 2026-12-20\nerror: the calendar shows 2027-01, not 2026-12-20: `tap ‹` pages back to 2026-12\n",
            "> pick 3\n== 选日期 ==", "[ 3]*",              //
            "> tap ‹\n== 选日期 ==", "(calendar 2026-12)",  //
            "> tap 2026-12-20\n== 选日期 ==", "[20]*",      //
            "> pick\nerror: usage: pick <yyyy-MM-dd|day|+days>"}));
  EXPECT_THAT(screen->picks, ElementsAre("2026-12-20", "2027-01-03", "2026-12-20"));
}

// A number is always the #n drawn, and the grid's days have none: where no #n has the number, the refusal names the
// day with `pick`, or why the day cannot be picked; where one has, the number is that #n.
TEST_F(ShellCalendarTest, ANumberIsNeverADayButTheRefusalNamesPick) {
  auto nav = std::dynamic_pointer_cast<NavigationController>(Application::shared().keyWindow()->rootViewController());
  ASSERT_TRUE(nav);
  auto screen = ViewController::create<OpenDaysScreen>();
  nav->pushViewController(screen, false);
  screen->calendar->setDelegate(std::static_pointer_cast<CalendarViewDelegate>(screen));
  RunLoop::main().runUntilIdle();

  // Off the screen: a text that holds "20" and one whose whole text is "25"; neither is what a number names.
  for (auto [text, y] : {std::pair{"满20人成团", 2000.0}, std::pair{"25", 2040.0}}) {
    auto note = std::make_shared<Label>(text);
    note->setFrame({30, y, 200, 30});
    screen->view()->addSubview(note);
  }
  EXPECT_EQ(Inspector().whereabouts("25").view, nullptr) << "a number names no text, out of sight or not";
  std::string out = transcript(
      "tap 20\ntap #20\ntouch 20 1 1\ntap 11\ntap 21\npick 11\npick 12\npick 45\ntap 31\ntap 25\ntap 40\ntap 1\n");
  EXPECT_TRUE(inOrder(
      out,
      {"> tap 20\nerror: there is no #20 on the screen; \"20\" is a day of the calendar: `pick 20` picks it\n",
       "> tap #20\nerror: there is no #20 on the screen; \"20\" is a day of the calendar: `pick 20` picks it\n",
       "> touch 20 1 1\nerror: there is no #20 on the screen; \"20\" is a day of the calendar: `pick 20` picks it\n",
       "> tap 11\nerror: there is no #11 on the screen; \"11\" is a day of the calendar, which `pick` cannot pick: it "
       "is a past day\n",
       "> tap 21\nerror: there is no #21 on the screen; \"21\" is a day of the calendar, which `pick` cannot pick: "
       "only the days marked * can be picked\n",
       "> pick 11\nerror: \"11\" cannot be picked on this calendar: it is a past day\n",
       "> pick 12\nerror: \"12\" cannot be picked on this calendar: only the days marked * can be picked\n",
       "> pick 45\nerror: \"45\" is no day of this calendar\n",
       "> tap 31\nerror: there is no #31 on the screen; \"31\" is a day of the calendar, which `pick` cannot pick",
       "> tap 25\nerror: there is no #25 on the screen; \"25\" is a day of the calendar, which `pick` cannot pick",
       "> tap 40\nerror: there is no #40 on the screen\n",
       // The grid's 1 is a day, yet an element is drawn #1: the number is that element (the way back).
       "> tap 1\n== 首页 =="}));
  EXPECT_TRUE(screen->picks.empty());
  EXPECT_THAT(out, ::testing::Not(::testing::HasSubstr("(calendar 2026-11)")));
}

}  // namespace
}  // namespace selvaro::testing
