// The ticket and food form's variants: which sections each sub-type gets, and how a date or choice pick moves the
// accordion on (or ends its advance) in each of them.

#include <gmock/gmock.h>

#include "TicketFixture.h"
#include "booking/cells/SLReserveHeaderView.h"

namespace selvaro {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Variant = SLReserveCateAndTicketViewController::Variant;

// Collects the name label of every section header that is an SLReserveHeaderView, in section
// order; sections without such a header add nothing, so the list can be shorter than the section
// count (four sections but one name for an ordinary ticket).
std::vector<std::string> headerNames(TicketForm& f) {
  std::vector<std::string> out;
  for (int s = 0; s < f.table()->numberOfSections(); ++s) {
    // dynamic_pointer_cast yields null for a header of any other class, and the if then skips that
    // section.
    if (auto h = std::dynamic_pointer_cast<SLReserveHeaderView>(f.form->viewForHeaderInSection(*f.table(), s)))
      out.push_back(h->nameLabel->text());
  }
  return out;
}

// Lists the counter titles of the section that TicketForm reports for Kind::Counters; a negative
// section, or a section with no rows, gives an empty list, which the "another kind" case expects.
std::vector<std::string> counterTitles(TicketForm& f) {
  std::vector<std::string> out;
  int section = f.sectionOf(TicketForm::Kind::Counters);
  if (section < 0) return out;
  for (int r = 0; r < f.rows(section); ++r) out.push_back(f.counter(r)->title());
  return out;
}

// Each case opens a fresh form and checks the variant, the section count, the header names and the
// counter titles. The food cases show that with the second infoOf argument used there the variant
// is Ordinary, even when the sub-type is kTwoDay.
TEST(TicketVariants, TheSubTypeDecidesTheSectionsAndTheFirstMatchWins) {
  struct Case {
    const char* name;
    TicketInfo info;
    Variant variant;
    std::vector<std::string> headers;
    std::vector<std::string> counters;
    // The total section count, including sections whose header is not an SLReserveHeaderView and
    // so adds no name.
    int sections;
  };
  // The counter titles of every case except the sex split (six counters) and the other kind
  // (none).
  const std::vector<std::string> plain = {"成人", "儿童"};
  const Case kCases[] = {
      {"ordinary ticket", infoOf(kOrdinary), Variant::Ordinary, {"预约日期"}, plain, 4},
      {"food of any sub-type", infoOf("美食(自助餐)", "美食娱乐"), Variant::Ordinary, {"预约日期"}, plain, 4},
      {"food with a park sub-type", infoOf(kTwoDay, "美食娱乐"), Variant::Ordinary, {"预约日期"}, plain, 4},
      {"one-day park", infoOf(kOneDay), Variant::OneDayPark, {"预约日期", "入园种类"}, plain, 5},
      {"two-day park",
       infoOf(kTwoDay),
       Variant::TwoDayPark,
       {"预约日期", "第一日入园种类", "第二日入园种类"},
       plain,
       6},
      {"split by sex",
       infoOf(kSexSplit),
       Variant::SexSplit,
       {"预约日期"},
       {"成人", "儿童", "成人男", "成人女", "儿童男", "儿童女"},
       4},
      {"special", infoOf(kSpecial), Variant::Special, {"预约日期", "特殊项目预约时间"}, plain, 5},
      {"another kind", infoOf("门票(其他)"), Variant::Other, {"预约日期"}, {}, 5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new form per case, so that no pick or open section carries over into the next case.
    TicketForm f;
    f.open(c.info);
    EXPECT_EQ(f.form->variant(), c.variant);
    ASSERT_EQ(f.table()->numberOfSections(), c.sections);
    // Section 0 is the calendar, with its single row while it is open.
    EXPECT_EQ(f.rows(0), 1) << "the calendar is open at first";
    EXPECT_THAT(headerNames(f), ElementsAreArray(c.headers));
    EXPECT_THAT(counterTitles(f), ElementsAreArray(c.counters));
    // For Variant::Other every section after the calendar stays empty, and the contact and coupon
    // texts are not checked.
    if (c.variant == Variant::Other) {
      for (int s = 1; s < c.sections; ++s) EXPECT_EQ(f.rows(s), 0) << s;
    } else {
      EXPECT_TRUE(f.inspector.hasText("出行联系人信息"));
      EXPECT_TRUE(f.inspector.hasText("请输入优惠券"));
    }
  }
}

// A date pick without the wait closes every section at once. At the 0.5 s mark the next choice
// section opens for the park and special sub-types and nothing opens for the others. A second date
// pick then shows whether the advance is still running.
TEST(TicketVariants, ADatePickClosesTheCalendarAndOpensTheNextChoiceWhereThereIsOne) {
  struct Case {
    const char* stype;
    int openAfter;       // the open section 0.5 s after the pick
    bool advanceGoesOn;  // a later date pick still closes the calendar
  };
  const Case kCases[] = {
      {kOrdinary, 100, false}, {kOneDay, 1, true},  {kTwoDay, 1, true},
      {kSexSplit, 100, true},  {kSpecial, 1, true}, {"门票(其他)", 100, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.stype);
    TicketForm f;
    f.open(infoOf(c.stype));
    // With false the clock is not moved after the pick, so the 0.49 s and 0.01 s steps below fall
    // just before and exactly on the 0.5 s point.
    ASSERT_TRUE(f.pickDay("2026-12-21", false));
    // 100 is the value currSection holds while no section is open; rows(0) being 0 confirms that
    // the calendar has closed.
    EXPECT_EQ(f.form->currSection(), 100);
    EXPECT_EQ(f.rows(0), 0);
    EXPECT_EQ(f.form->ticketModel()->date(), "2026-12-21");
    EXPECT_TRUE(f.inspector.hasText("2026-12-21")) << "the date header shows the pick";
    f.app.advance(0.49);
    EXPECT_EQ(f.form->currSection(), 100);
    f.app.advance(0.01);
    // openAfter is 1 where a choice section follows the date and 100 where none does.
    EXPECT_EQ(f.form->currSection(), c.openAfter);

    // The header action of a section is 100 plus its index, so 100 reopens the calendar.
    f.form->sectionHeaderAction(100);
    ASSERT_TRUE(f.pickDay("2026-12-22", false));
    // Only the ordinary ticket keeps the calendar open (0) on the second pick: its advance ended
    // after the first date.
    EXPECT_EQ(f.form->currSection(), c.advanceGoesOn ? 100 : 0);
    EXPECT_EQ(f.form->ticketModel()->date(), "2026-12-22");
  }
}

// A park pick closes its section without the delay, stores mptype and shows the pick. After a full
// second nothing reopens, the chosen row is starred when the section opens again, and a later date
// pick leaves the calendar open.
TEST_F(TicketFormTest, OneDayParkAParkPickClosesItsSectionAndEndsTheAdvance) {
  open(infoOf(kOneDay));
  EXPECT_TRUE(inspector.hasText("请选择入园种类"));
  pickDay("2026-12-21");
  EXPECT_THAT(choiceRows(1), ElementsAre("迪士尼公园", "迪士尼海洋"));
  // Section 1, row 1, without the wait: the section is already closed before any time passes.
  ASSERT_TRUE(pickChoice(1, 1, false));
  EXPECT_EQ(form->currSection(), 100) << "closed at once";
  EXPECT_EQ(form->ticketModel()->mptype(), "迪士尼海洋");
  EXPECT_TRUE(inspector.hasText("迪士尼海洋"));
  // One second is longer than the 0.5 s delay, so any delayed opening would have fired by now.
  app.advance(1);
  EXPECT_EQ(form->currSection(), 100);

  form->sectionHeaderAction(101);
  // The picked row is listed with a trailing asterisk.
  EXPECT_THAT(choiceRows(1), ElementsAre("迪士尼公园", "迪士尼海洋*"));
  form->sectionHeaderAction(100);
  ASSERT_TRUE(pickDay("2026-12-20"));
  EXPECT_EQ(form->currSection(), 0) << "no more automatic advance";
}

// The first-day pick closes section 1 at once and opens section 2 after 0.5 s. The second-day pick
// keeps section 2 open until the delay has passed. Later, a new first-day pick changes only
// mptype1 and leaves section 1 open.
TEST_F(TicketFormTest, TwoDayParkOpensTheSecondDayAfterTheFirstAndClosesItLate) {
  open(infoOf(kTwoDay));
  pickDay("2026-12-21");
  ASSERT_EQ(form->currSection(), 1);
  ASSERT_TRUE(pickChoice(1, 0, false));
  EXPECT_EQ(form->currSection(), 100);
  app.advance(0.5);
  EXPECT_EQ(form->currSection(), 2);
  // Neither row of day 2 is starred, although day 1 already has a pick.
  EXPECT_THAT(choiceRows(2), ElementsAre("迪士尼公园", "迪士尼海洋")) << "the days are separate groups";

  ASSERT_TRUE(pickChoice(2, 1, false));
  EXPECT_EQ(form->currSection(), 2) << "the second day closes only after the delay";
  app.advance(0.5);
  EXPECT_EQ(form->currSection(), 100);
  EXPECT_EQ(form->ticketModel()->mptype1(), "迪士尼公园");
  EXPECT_EQ(form->ticketModel()->mptype2(), "迪士尼海洋");
  EXPECT_TRUE(inspector.hasText("迪士尼公园"));
  EXPECT_TRUE(inspector.hasText("迪士尼海洋"));

  form->sectionHeaderAction(101);
  EXPECT_THAT(choiceRows(1), ElementsAre("迪士尼公园*", "迪士尼海洋")) << "the second day's pick left it alone";
  // This call uses the default wait, yet section 1 stays open: the delayed close no longer
  // follows.
  ASSERT_TRUE(pickChoice(1, 1));
  EXPECT_EQ(form->currSection(), 1) << "the advance has ended";
  EXPECT_EQ(form->ticketModel()->mptype1(), "迪士尼海洋");
  EXPECT_EQ(form->ticketModel()->mptype2(), "迪士尼海洋");
}

// The special sub-type lists hour slots in section 1. An hour pick closes the section at once and
// is stored as mptime. A later date pick leaves the calendar open, and the hour pick survives the
// date change.
TEST_F(TicketFormTest, SpecialTicketListsTheHourSlotsAndAnHourPickEndsTheAdvance) {
  open(infoOf(kSpecial));
  EXPECT_TRUE(inspector.hasText("请选择预约时间"));
  pickDay("2026-12-21");
  EXPECT_THAT(choiceRows(1), ElementsAre("10:00", "11:00", "13:00"));
  ASSERT_TRUE(pickChoice(1, 1, false));
  EXPECT_EQ(form->currSection(), 100);
  EXPECT_EQ(form->ticketModel()->mptime(), "11:00");
  EXPECT_TRUE(inspector.hasText("11:00"));

  form->sectionHeaderAction(100);
  ASSERT_TRUE(pickDay("2026-12-22"));
  EXPECT_EQ(form->currSection(), 0);
  form->sectionHeaderAction(101);
  EXPECT_THAT(choiceRows(1), ElementsAre("10:00", "11:00*", "13:00"));
}

// For an ordinary ticket the calendar stays open on a second date pick, but after another screen
// is pushed and popped a date pick closes it again (100).
TEST_F(TicketFormTest, TheAdvanceWorksAgainAfterAVisitToAnotherScreen) {
  open(infoOf(kOrdinary));
  pickDay("2026-12-21");
  form->sectionHeaderAction(100);
  ASSERT_TRUE(pickDay("2026-12-22"));
  ASSERT_EQ(form->currSection(), 0);
  nav->pushViewController(ViewController::create<ViewController>(), false);
  // Running until idle after the push and after the pop lets the appearance callbacks finish
  // before the next pick.
  app.runUntilIdle();
  nav->popViewControllerAnimated(false);
  app.runUntilIdle();
  ASSERT_TRUE(pickDay("2026-12-20"));
  EXPECT_EQ(form->currSection(), 100);
}

}  // namespace
}  // namespace selvaro
