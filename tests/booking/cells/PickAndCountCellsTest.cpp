/*
 * Checks what the booking cells post and how they hold state. Date cells, choice rows, counters, a
 * text row and an icon row are driven through their calendars, buttons and fields. A CellRecorder
 * made before each action captures notification names and payloads in order. Small factories build
 * each cell as a form would. The counter tests also drive the bound setters and the form-wide cap
 * and reset notifications, checking both the tap button and the image button on each side.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CellTestSupport.h"
#include "booking/cells/SLBlockDateCell.h"
#include "booking/cells/SLIconHeadCell.h"
#include "booking/cells/SLPersonNumberCell.h"
#include "booking/cells/SLReserveTextFieldCell.h"
#include "booking/cells/SLTimeCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace selvaro::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Returns the posting cell when the notification's object holds a shared_ptr of exactly this type,
// else null; the pointer form of any_cast returns null on a mismatch instead of throwing.
template <class Cell>
std::shared_ptr<Cell> objectOf(const Posted& p) {
  auto* held = std::any_cast<std::shared_ptr<Cell>>(&p.object);
  return held ? *held : nullptr;
}

// Three open days across a month end; the calendar kind is set after the days.
std::shared_ptr<SLBlockDateCell> dateCell(int type) {
  auto cell = std::make_shared<SLBlockDateCell>();
  cell->setDateArray({"2026-12-20", "2026-12-24", "2027-01-03"});
  cell->setCalendarType(type);
  return cell;
}

// group is the park group, 0 by default for hour rows; setTitle with false leaves the row
// unchosen.
std::shared_ptr<SLTimeCell> choiceRow(const std::string& title, int group = 0) {
  auto row = std::make_shared<SLTimeCell>();
  row->setTitle(title, false);
  row->setGoParkType(group);
  return row;
}

std::shared_ptr<SLPersonNumberCell> counter(const std::string& title) {
  auto row = std::make_shared<SLPersonNumberCell>();
  row->setTitle(title);
  return row;
}

using PickAndCountCellsTest = CellTest;

// What each cell posts for what a person does to it: names, payloads and order.
TEST_F(PickAndCountCellsTest, EachCellPostsItsNotificationsWithTheirPayloads) {
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> posted;
  };
  // Every cell is built once and shared by the cases and the object check after them, so counts
  // carry over from earlier cases.
  auto carDate = dateCell(kCalendarTypeCarDate);
  auto reservationDate = dateCell(kCalendarTypeReservationDate);
  auto hour = choiceRow("11:00");
  auto park = choiceRow("迪士尼海洋", 2);
  auto adult = counter("成人(12岁以上)");
  auto child = counter("儿童(2-11岁)");
  auto baby = counter("婴儿(0-2岁)");
  auto quantity = counter("数量");
  auto parkAdult = counter("成人男");
  auto name = std::make_shared<SLReserveTextFieldCell>();
  name->setNameText("姓名", "请输入您的姓名", true);
  auto coupon = std::make_shared<SLIconHeadCell>();
  coupon->setImage("youhui", "优惠券", false);

  // A counter tap posts its ticket line, then a person-count line for adult, child or infant rows;
  // "数量" posts only the first, and "成人男" counts as an adult. Typing and deleting post the field's
  // whole text after the change, e.g. "AB" less one character posts "A".
  const Case kCases[] = {
      {"car date",
       [&] { carDate->calendar->pickDay(std::string("2026-12-24")); },
       {R"j(Notification_DateCell_ChangeValue {"type":"0","value":"2026-12-24"})j"}},
      {"reservation date",
       [&] { reservationDate->calendar->pickDay(std::string("2027-01-03")); },
       {R"j(Notification_DateCell_ChangeValue {"type":"1","value":"2027-01-03"})j"}},
      {"hour",
       [&] { hour->frontBtn->tap(); },
       {R"j(Notification_TimeCell_ChangeValue {"title":"11:00","type":"0","value":"11:00"})j"}},
      {"park kind by its mark",
       [&] { park->stateImage->tap(); },
       {R"j(Notification_TimeCell_ChangeValue {"title":"迪士尼海洋","type":"2","value":"迪士尼海洋"})j"}},
      {"adult plus",
       [&] { adult->upButtonReal->tap(); },
       {R"j(Notification_TicketPerson_ChangeValue {"title":"成人(12岁以上)","value":"1"})j",
        R"j(NotificationRealPerson1ChangeValue {"value":"1"})j"}},
      {"child plus",
       [&] { child->upButtonReal->tap(); },
       {R"j(Notification_TicketPerson_ChangeValue {"title":"儿童(2-11岁)","value":"1"})j",
        R"j(NotificationRealPerson2ChangeValue {"value":"1"})j"}},
      {"infant plus, minus",
       [&] { baby->upButtonReal->tap(), baby->downButtonReal->tap(); },
       {R"j(Notification_TicketPerson_ChangeValue {"title":"婴儿(0-2岁)","value":"1"})j",
        R"j(NotificationRealPerson3ChangeValue {"value":"1"})j",
        R"j(Notification_TicketPerson_ChangeValue {"title":"婴儿(0-2岁)","value":"0"})j",
        R"j(NotificationRealPerson3ChangeValue {"value":"0"})j"}},
      {"quantity",
       [&] { quantity->upButtonReal->tap(); },
       {R"j(Notification_TicketPerson_ChangeValue {"title":"数量","value":"1"})j"}},
      {"sex-split adult",
       [&] { parkAdult->upButtonReal->tap(); },
       {R"j(Notification_TicketPerson_ChangeValue {"title":"成人男","value":"1"})j",
        R"j(NotificationRealPerson1ChangeValue {"value":"1"})j"}},
      {"typing a name",
       [&] { name->textField->insertText("王"), name->textField->insertText("五"); },
       {R"j(Notification_TextCell_ChangeValue {"title":"姓名","value":"王"})j",
        R"j(Notification_TextCell_ChangeValue {"title":"姓名","value":"王五"})j"}},
      {"deleting from the coupon",
       [&] { coupon->setTextFieldText("AB"), coupon->textField->deleteBackward(); },
       {R"j(Notification_IconCell_ChangeValue {"title":"优惠券","value":"A"})j"}},
      {"text set by the program", [&] { name->setText("赵六", true), coupon->setTextFieldText("C"); }, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // A fresh recorder per case, so the expected lines are only that case's posts.
    CellRecorder recorder;
    c.act();
    EXPECT_THAT(recorder.lines(), ElementsAreArray(c.posted));
  }

  // The object is the posting cell, except for the person counts and the typed texts, which carry none.
  CellRecorder recorder;
  // The adult tap gives two posts, so there are four in all: the date, the ticket line, the person
  // count and the typed text.
  carDate->calendar->pickDay(std::string("2026-12-20"));
  adult->upButtonReal->tap();
  name->textField->insertText("!");
  ASSERT_EQ(recorder.posted.size(), 4u);
  EXPECT_EQ(objectOf<SLBlockDateCell>(recorder.posted[0]), carDate);
  EXPECT_EQ(objectOf<SLPersonNumberCell>(recorder.posted[1]), adult);
  // The person count and the typed text carry no object at all, not an empty pointer.
  EXPECT_FALSE(recorder.posted[2].object.has_value());
  EXPECT_FALSE(recorder.posted[3].object.has_value());
}

TEST_F(PickAndCountCellsTest, OnlyOpenDaysCanBePickedAndCarryTheDayImage) {
  auto cell = std::make_shared<SLBlockDateCell>();
  CellRecorder recorder;
  // Without the open days nothing can be picked.
  EXPECT_FALSE(cell->calendar->pickDay(std::string("2026-12-20")));
  EXPECT_TRUE(cell->calendar->selectableDays().empty());

  // The entry that is not a day is dropped, leaving two open days.
  cell->setDateArray({"2027-01-03", "2027-01-05", "not a day"});
  EXPECT_EQ(cell->calendar->month(), (Day{2027, 1, 1}));  // the first open day's month, not today's
  EXPECT_EQ(cell->calendar->selectableDays(), (std::vector<Day>{{2027, 1, 3}, {2027, 1, 5}}));
  // An open day gets the image "rili1"; any other day gets an empty name.
  EXPECT_EQ(cell->imageForDay(*cell->calendar, {2027, 1, 3}), "rili1");
  EXPECT_EQ(cell->imageForDay(*cell->calendar, {2027, 1, 4}), "");
  EXPECT_FALSE(cell->calendar->pickDay(std::string("2027-01-04")));
  EXPECT_TRUE(recorder.posted.empty());
  EXPECT_THAT(cell->calendar->gridText(), ::testing::Not(::testing::HasSubstr("rili1")));  // the "*" says it
  // The cell's height is 0.7 of 375, i.e. 262.5 points.
  EXPECT_DOUBLE_EQ(SLBlockDateCell::height(), 0.7 * 375);
}

TEST_F(PickAndCountCellsTest, OneHourIsChosenAtATimeAndEachParkGroupKeepsItsOwnChoice) {
  auto h10 = choiceRow("10:00");
  auto h11 = choiceRow("11:00");
  auto oneDay = choiceRow("迪士尼公园", 1);
  auto firstDay = choiceRow("迪士尼公园", 2);
  auto secondDay = choiceRow("迪士尼海洋", 3);
  auto secondDayOther = choiceRow("迪士尼公园", 3);
  const std::vector<std::shared_ptr<SLTimeCell>> rows{h10, h11, oneDay, firstDay, secondDay, secondDayOther};
  auto chosen = [&] {
    std::vector<std::string> out;
    for (auto& r : rows)
      if (r->isChosen()) out.push_back(r->title() + "/" + std::to_string(r->goParkType()));
    return out;
  };
  CellRecorder recorder;

  // stateChanged acts as a person's tap: it chooses the row and posts, and other rows lose their
  // choice as traced below.
  firstDay->stateChanged();
  secondDay->stateChanged();
  oneDay->stateChanged();
  EXPECT_THAT(chosen(), ElementsAre("迪士尼公园/1", "迪士尼公园/2", "迪士尼海洋/3"));
  secondDayOther->stateChanged();  // replaces the choice of its own group only
  EXPECT_THAT(chosen(), ElementsAre("迪士尼公园/1", "迪士尼公园/2", "迪士尼公园/3"));
  // The replaced row's mark turns to "xuan2", and the newly chosen row shows "xuan1".
  EXPECT_EQ(secondDay->stateImage->currentImageName(), "xuan2");
  EXPECT_EQ(secondDayOther->stateImage->currentImageName(), "xuan1");

  h10->stateChanged();  // an hour clears every choice row
  EXPECT_THAT(chosen(), ElementsAre("10:00/0"));
  h11->stateChanged();
  EXPECT_THAT(chosen(), ElementsAre("11:00/0"));
  // Six posts so far, one for each tap on an unchosen row.
  EXPECT_EQ(recorder.posted.size(), 6u);
  h11->stateChanged();  // tapping the chosen row keeps it and posts nothing
  EXPECT_THAT(chosen(), ElementsAre("11:00/0"));
  EXPECT_EQ(recorder.posted.size(), 6u);

  // Marks set by the program post nothing.
  h10->setTitle("10:00", true);
  // setTitle with true chose 10:00, and selfChangeState_IS_NO clears 11:00, both without posting.
  h11->selfChangeState_IS_NO();
  EXPECT_THAT(chosen(), ElementsAre("10:00/0"));
  EXPECT_EQ(recorder.posted.size(), 6u);
}

TEST_F(PickAndCountCellsTest, CountersStayWithinTheirLimitsFromTheFirstConfigurationOn) {
  struct Case {
    const char* what;
    int max, min;
    int pluses, minuses;              // taps after the first configuration, pluses first
    std::string shown;                // the count after all
    bool downOn, upOn;                // the buttons after all
    std::vector<std::string> posted;  // the adult counts posted, first configuration included
  };
  // Trace of the second case: the bounds 9 and 1 show 1 and post it; eight pluses post 2 through
  // 9, and plus turns off at 9. A minimum of 0 posts nothing at configuration unless the maximum
  // is 0 too, and equal bounds leave both buttons off.
  const Case kCases[] = {
      {"min 1: starts at 1, minus off, announces 1", 9, 1, 0, 0, "1", false, true, {"1"}},
      {"plus from 1 to 9 switches plus off",
       9,
       1,
       8,
       0,
       "9",
       true,
       false,
       {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {"plus at the maximum does nothing", 9, 1, 9, 0, "9", true, false, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {"minus at the minimum does nothing", 9, 2, 0, 1, "2", false, true, {"2"}},
      {"max 0: posts 0 and cannot be raised", 0, 0, 1, 0, "0", false, false, {"0"}},
      {"min 0: nothing announced, count kept", 4, 0, 0, 0, "0", false, true, {}},
      {"min equals max", 3, 3, 1, 1, "3", false, false, {"3"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    auto row = counter("成人(12岁以上)");
    CellRecorder recorder;
    row->setMax_PersonNum(c.max, c.min);
    for (int i = 0; i < c.pluses; ++i) row->upButtonReal->tap();
    for (int i = 0; i < c.minuses; ++i) row->downButtonReal->tap();
    EXPECT_EQ(row->numberLabel->text(), c.shown);
    // Each side has a tap button (…Real) and an image button; the image name ends in 2 when that
    // side is off.
    EXPECT_EQ(row->downButtonReal->enabled(), c.downOn);
    EXPECT_EQ(row->downBtn->enabled(), c.downOn);
    EXPECT_EQ(row->downBtn->currentImageName(), c.downOn ? "jian1" : "jian2");
    EXPECT_EQ(row->upButtonReal->enabled(), c.upOn);
    EXPECT_EQ(row->upBtn->currentImageName(), c.upOn ? "jia1" : "jia2");
    std::vector<std::string> adults;
    // Only the adult person-count posts are compared; the ticket lines posted beside them are
    // ignored.
    for (const auto& p : recorder.posted)
      if (p.name == kNotificationRealPerson1ChangeValue) adults.push_back(getString(p.userInfo, "value"));
    EXPECT_EQ(adults, c.posted);
  }
}

TEST_F(PickAndCountCellsTest, CountersFollowTheFormsBoundsResetAndRedrawWithoutAnnouncing) {
  auto adult = counter("成人(12岁以上)");
  auto child = counter("儿童(2-11岁)");
  EXPECT_EQ(adult->numberLabel->text(), "0");  // a new counter: 0, minus off, plus on
  EXPECT_FALSE(adult->downButtonReal->enabled());
  EXPECT_TRUE(adult->upButtonReal->enabled());
  // A new counter's bounds are 9 and 0.
  EXPECT_EQ(adult->maxPersonNum(), 9);
  EXPECT_EQ(adult->minPersonNum(), 0);

  CellRecorder recorder;
  // Bounds and count set by the form post nothing; at the maximum 5, plus is off, and minus is on
  // because 5 is above 2.
  adult->setMaxNumber("5");
  adult->setMinNumber("2");
  adult->setNumberAtNow("5");  // a form redrawing from its model
  child->setNumberAtNow("0");
  EXPECT_EQ(adult->numberLabel->text(), "5");
  EXPECT_TRUE(adult->downButtonReal->enabled());
  EXPECT_FALSE(adult->upButtonReal->enabled());
  EXPECT_TRUE(recorder.posted.empty());

  // The total cap switches every plus on or off, whatever the row's own bound; the images stay.
  NotificationCenter::defaultCenter().post(kNotificationUpstateIsNoPeopleMax);
  EXPECT_FALSE(child->upButtonReal->enabled());
  EXPECT_FALSE(child->upBtn->enabled());
  // The cap switches the buttons off but leaves the image at "jia1", unlike a row's own bound.
  EXPECT_EQ(child->upBtn->currentImageName(), "jia1");
  EXPECT_FALSE(child->upButtonReal->tap());
  // Lifting the cap turns plus back on even for adult, whose count 5 equals its own maximum.
  NotificationCenter::defaultCenter().post(kNotificationUpstateIsYesPeopleMax);
  EXPECT_TRUE(child->upButtonReal->enabled());
  EXPECT_TRUE(adult->upButtonReal->enabled());
  EXPECT_TRUE(recorder.posted.empty());

  // A switch of the transfer kind takes every counter back to 0 and announces it.
  NotificationCenter::defaultCenter().post(kNotificationSpliceTypeChangeValue);
  EXPECT_EQ(adult->numberLabel->text(), "0");
  // The counters answer in creation order, adult before child, each with a ticket line and then
  // its person count.
  EXPECT_THAT(recorder.lines(),
              ElementsAre(R"j(Notification_TicketPerson_ChangeValue {"title":"成人(12岁以上)","value":"0"})j",
                          R"j(NotificationRealPerson1ChangeValue {"value":"0"})j",
                          R"j(Notification_TicketPerson_ChangeValue {"title":"儿童(2-11岁)","value":"0"})j",
                          R"j(NotificationRealPerson2ChangeValue {"value":"0"})j"));

  // Both buttons off when the bounds leave no choice.
  child->setMinBtnEnabled_NO();
  child->setMaxBtnEnabled_NO();
  EXPECT_EQ(child->downBtn->currentImageName(), "jian2");
  EXPECT_EQ(child->upBtn->currentImageName(), "jia2");
  // With plus off, the tap is refused.
  EXPECT_FALSE(child->upButtonReal->tap());

  // A released counter hears nothing more.
  adult.reset();
  recorder.clear();
  NotificationCenter::defaultCenter().post(kNotificationSpliceTypeChangeValue);
  // Only the child counter is left, so the reset gives just its two posts.
  EXPECT_EQ(recorder.posted.size(), 2u);
}

}  // namespace
}  // namespace selvaro::testing
