// The ticket and food form's counters and quotes, its checks in each variant's order, the new order's fields and
// signature per variant, and the pay screen after it.

#include <gmock/gmock.h>

#include "TicketFixture.h"
#include "net/HttpBodies.h"
#include "pay/SLPayViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"

namespace selvaro {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// What a person enters, through the screen: the date, the choices (section, row) in order, taps on the plus
// button of each counter row, and the contact.
struct Entries {
  // When set, enter picks 2026-12-21, the middle of the three open days that TicketInfo offers.
  bool date = true;
  std::vector<std::pair<int, int>> choices;
  // Index r holds the plus taps for counter row r; count answers each tap's quote with a total of
  // 480.
  std::vector<int> plus;  // per counter row
  // Empty strings are not typed at all, so an empty name or mobile leaves that row untouched.
  std::string name = "林", mobile = "13800000000", weixin, coupon;
};

// Entries go in a person's order: date, choices, counters, then contacts. Each choice tap must
// land, and a failure reports its section and row.
void enter(TicketForm& f, const Entries& e) {
  if (e.date) f.pickDay("2026-12-21");
  for (const auto& [section, row] : e.choices) EXPECT_TRUE(f.pickChoice(section, row)) << section << "," << row;
  for (size_t row = 0; row < e.plus.size(); ++row) f.count(static_cast<int>(row), e.plus[row]);
  f.typeContacts(e.name, e.mobile);
  if (!e.weixin.empty()) {
    EXPECT_TRUE(f.typeInto("请输入联系人微信号", e.weixin));
  }
  if (!e.coupon.empty()) {
    EXPECT_TRUE(f.typeInto("请输入优惠劵", e.coupon));
  }
}

// With no adult minimum the adults counter starts at 0, so a case can leave persons uncounted;
// with the default of 1, one adult would already be there.
TicketInfo noMinimum(const std::string& stype) {
  TicketInfo info = infoOf(stype);
  info.minPeople = "0";
  return info;
}

TEST(TicketCounters, TheFirstShowingTakesTheProductsBoundsAndAnnouncesTheMinimums) {
  struct Case {
    std::string min, max, min2, max2;
    std::vector<std::string> pnums;  // the quotes sent on opening, "pnum/pnum2"
  };
  // With minimums 2 and 1, the adults' minimum is quoted first with children still at 0 ("2/0"),
  // then the children's ("2/1"). A zero minimum sends no quote of its own, so 0 and 0 send none.
  const Case kCases[] = {
      {"2", "5", "1", "3", {"2/0", "2/1"}},
      {"1", "5", "0", "3", {"1/0"}},
      {"0", "5", "0", "3", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.min + "," + c.min2);
    TicketForm f;
    TicketInfo info;
    info.minPeople = c.min;
    info.maxPeople = c.max;
    info.minPeople2 = c.min2;
    info.maxPeople2 = c.max2;
    f.open(info);
    std::vector<std::string> sent;
    for (size_t i = 0; i < f.app.fake().requestCount(); ++i) {
      if (f.path(i) != "/order/price") continue;
      auto form = formDecode(f.app.fake().request(i).body);
      std::map<std::string, std::string> fields(form.begin(), form.end());
      sent.push_back(fields["pnum"] + "/" + fields["pnum2"]);
    }
    EXPECT_EQ(sent, c.pnums);
    EXPECT_EQ(f.form->ticketModel()->people(), c.min);
    EXPECT_EQ(f.form->ticketModel()->people2(), c.min2);
    EXPECT_FALSE(f.form->isFirst());
    auto adults = f.counter(0);
    auto children = f.counter(1);
    EXPECT_EQ(adults->numberLabel->text(), c.min);
    EXPECT_FALSE(adults->downBtn->enabled()) << "the minimum cannot be undercut";
    EXPECT_EQ(children->maxPersonNum(), std::stoi(c.max2));

    // Taking the bounds again later does not announce the minimum again.
    size_t before = f.app.fake().requestCount();
    // Reloading and fetching both counters again must add no request, and the adults' maximum
    // still comes from max_people.
    f.table()->reloadData();
    f.counter(0);
    f.counter(1);
    f.app.runUntilIdle();
    EXPECT_EQ(f.app.fake().requestCount(), before);
    EXPECT_EQ(f.counter(0)->maxPersonNum(), std::stoi(c.max));
  }
}

TEST_F(TicketFormTest, EveryCountChangeAsksForOneSignedQuoteOfAdultsAndChildren) {
  open(infoOf(kSexSplit));
  count(0, 2);
  count(1, 1);
  struct Step {
    int row;
    bool up;
    std::string pnum, pnum2;
  };
  // The split counters ask too, with the adults and children counted as they stand.
  const Step kSteps[] = {{2, true, "3", "1"}, {5, true, "3", "1"}, {1, false, "3", "0"}};
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.row);
    size_t before = countOf("/order/price");
    auto cell = counter(s.row);
    ASSERT_TRUE((s.up ? cell->upButtonReal : cell->downButtonReal)->tap());
    app.runUntilIdle();
    EXPECT_EQ(countOf("/order/price"), before + 1);
    EXPECT_EQ(lastToast(), "spinner:计算价格");
    // The quote's signature covers username, token, nonce, sid, pnum and pnum2 in that order. The
    // nonce comes third here, unlike in the order, where it comes last.
    EXPECT_EQ(lastForm(), (std::map<std::string, std::string>{
                              {"username", "lin"},
                              {"token", "tk"},
                              {"sid", "5"},
                              {"pnum", s.pnum},
                              {"pnum2", s.pnum2},
                              {"signature", signatureOf({"lin", "tk", "nc", "5", s.pnum, s.pnum2})}}));
    // Answering each quote before the next tap keeps one quote pending at a time; the last answer,
    // 1350, becomes the total.
    answer("1350");
  }
  EXPECT_EQ(total(), "￥1350");
}

TEST_F(TicketFormTest, SplitCountersKeepToZeroAndNineWhateverTheProductsBounds) {
  TicketInfo info = infoOf(kSexSplit);
  info.maxPeople = "2";
  info.minPeople2 = "1";
  open(info);
  // Split row 2 starts at 0 even though children have a minimum of 1: its bounds are 0 to 9, not
  // the product's.
  auto male = counter(2);
  EXPECT_EQ(male->numberLabel->text(), "0");
  EXPECT_FALSE(male->downBtn->enabled());
  EXPECT_FALSE(male->downButtonReal->tap());
  count(2, 9);
  EXPECT_EQ(counter(2)->numberLabel->text(), "9");
  EXPECT_EQ(form->ticketModel()->mpadult1(), "9");
  EXPECT_FALSE(counter(2)->upBtn->enabled());
  EXPECT_FALSE(counter(2)->upButtonReal->tap());

  // Shown again after a reload, every row keeps its own count and bounds.
  table()->reloadData();
  // After the reload, rows 0 and 1 still carry the product's bounds (max 2, min 1), while the
  // split rows keep 0 to 9 and their counts.
  EXPECT_EQ(counter(0)->maxPersonNum(), 2);
  EXPECT_EQ(counter(1)->minPersonNum(), 1);
  EXPECT_EQ(counter(2)->numberLabel->text(), "9");
  EXPECT_EQ(counter(2)->maxPersonNum(), 9);
  EXPECT_EQ(counter(3)->minPersonNum(), 0);
}

TEST_F(TicketFormTest, OnlyTheLatestQuoteReachesTheTotalAndNoneWhileTheFormIsCovered) {
  open();
  ASSERT_TRUE(counter(0)->upButtonReal->tap());
  // Each request index is taken right after its tap, so the quotes for two and for three adults
  // can be answered out of order.
  size_t two = app.fake().requestCount() - 1;
  ASSERT_TRUE(counter(0)->upButtonReal->tap());
  size_t three = app.fake().requestCount() - 1;
  answerAt(three, "1440");
  // The older quote arrives last and must not overwrite the newer one's total.
  answerAt(two, "960");
  EXPECT_EQ(total(), "￥1440");

  ASSERT_TRUE(counter(1)->upButtonReal->tap());
  // Covering the form with another screen before the children's quote is answered leaves the total
  // at the last one shown.
  nav->pushViewController(ViewController::create<ViewController>(), false);
  app.runUntilIdle();
  answer("1700");
  EXPECT_EQ(total(), "￥1440");
}

TEST(TicketChecks, TheFirstFailingCheckOfTheVariantSpeaksAndNothingIsSent) {
  struct Case {
    const char* name;
    const char* stype;
    Entries entries;
    std::string message;  // empty: the order goes out
  };
  // Copies the entries and overrides the date, name and mobile, so each case states only what is
  // left out.
  auto without = [](Entries e, bool date, std::string name, std::string mobile) {
    e.date = date;
    e.name = std::move(name);
    e.mobile = std::move(mobile);
    return e;
  };
  Entries adult;
  adult.plus = {1};
  Entries childrenOnly;
  childrenOnly.plus = {0, 2};
  Entries park;
  park.choices = {{1, 0}};
  Entries firstDayOnly;
  firstDayOnly.choices = {{1, 0}};
  Entries bothDays;
  bothDays.choices = {{1, 0}, {2, 1}};
  // With no adult minimum, {2, 0, 1} counts 2 adults but only 1 on the split rows 2 and 3, so the
  // adults do not add up.
  Entries adultsSplitWrong;
  adultsSplitWrong.plus = {2, 0, 1};
  // {2, 1, 1, 1} splits the 2 adults as 1 and 1, but leaves the one child unsplit on rows 4 and 5.
  Entries childrenSplitWrong;
  childrenSplitWrong.plus = {2, 1, 1, 1};
  // Both sums add up: 2 adults as 1 and 1, and one child as 0 and 1.
  Entries splitRight;
  splitRight.plus = {2, 1, 1, 1, 0, 1};
  // Both sums are off here, and the adults' message must come first.
  Entries bothSplitsWrong;
  bothSplitsWrong.plus = {2, 1, 1};
  Entries hour;
  hour.choices = {{1, 1}};
  // The one-day and split cases with nobody counted still send the order, and a mobile of 138 gets
  // through. Names made only of spaces, including full-width ones, count as empty.
  const Case kCases[] = {
      {"ordinary, nothing entered", kOrdinary, without({}, false, "", ""), "请输入预约日期"},
      {"ordinary, children but no adults", kOrdinary, without(childrenOnly, true, "", ""), "请输入人数"},
      {"ordinary, no name", kOrdinary, without(adult, true, "", "138"), "请输入联系人姓名"},
      {"ordinary, name of spaces", kOrdinary, without(adult, true, "   ", "138"), "请输入联系人姓名"},
      {"ordinary, name of full-width spaces", kOrdinary, without(adult, true, "\u3000 ", "138"), "请输入联系人姓名"},
      {"ordinary, no mobile", kOrdinary, without(adult, true, "林", ""), "请输入联系人手机号"},
      {"ordinary, mobile of spaces", kOrdinary, without(adult, true, "林", "  "), "请输入联系人手机号"},
      {"one-day, no date", kOneDay, without({}, false, "林", "138"), "请输入预约日期"},
      {"one-day, no park", kOneDay, without({}, true, "林", "138"), "请输入入园类型"},
      {"one-day, no name", kOneDay, without(park, true, "", "138"), "请输入联系人姓名"},
      {"one-day, nobody counted", kOneDay, without(park, true, "林", "138"), ""},
      {"two-day, first day only", kTwoDay, without(firstDayOnly, true, "", ""), "请输入入园类型"},
      {"two-day, no mobile", kTwoDay, without(bothDays, true, "林", ""), "请输入联系人手机号"},
      {"split, adults do not add up", kSexSplit, without(adultsSplitWrong, true, "", ""), "请输入正确的成人数"},
      {"split, children do not add up", kSexSplit, without(childrenSplitWrong, true, "", ""), "请输入正确的儿童数"},
      {"split, adding up, no name", kSexSplit, without(splitRight, true, "", "138"), "请输入联系人姓名"},
      {"split, nobody counted", kSexSplit, without({}, true, "林", "138"), ""},
      {"special, no hour", kSpecial, without({}, true, "林", "138"), "请输入预约日期"},
      {"special, no name", kSpecial, without(hour, true, "", "138"), "请输入联系人姓名"},
      // Two entries missing side by side: the earlier check speaks. (The two park days, and the special ticket's
      // date and hour, share their message.)
      {"ordinary, no date nor persons", kOrdinary, without({}, false, "林", "138"), "请输入预约日期"},
      {"ordinary, no persons nor name", kOrdinary, without({}, true, "", "138"), "请输入人数"},
      {"ordinary, no name nor mobile", kOrdinary, without(adult, true, "", ""), "请输入联系人姓名"},
      {"one-day, no date nor park", kOneDay, without({}, false, "林", "138"), "请输入预约日期"},
      {"one-day, no park nor name", kOneDay, without({}, true, "", "138"), "请输入入园类型"},
      {"one-day, no name nor mobile", kOneDay, without(park, true, "", ""), "请输入联系人姓名"},
      {"two-day, no date nor park", kTwoDay, without({}, false, "林", "138"), "请输入预约日期"},
      {"two-day, no second day nor name", kTwoDay, without(firstDayOnly, true, "", "138"), "请输入入园类型"},
      {"two-day, no name nor mobile", kTwoDay, without(bothDays, true, "", ""), "请输入联系人姓名"},
      {"split, no date, adults wrong", kSexSplit, without(adultsSplitWrong, false, "林", "138"), "请输入预约日期"},
      {"split, adults and children wrong", kSexSplit, without(bothSplitsWrong, true, "林", "138"),
       "请输入正确的成人数"},
      {"split, children wrong, no name", kSexSplit, without(childrenSplitWrong, true, "", "138"), "请输入正确的儿童数"},
      {"split, no name nor mobile", kSexSplit, without(splitRight, true, "", ""), "请输入联系人姓名"},
      {"special, no hour nor name", kSpecial, without({}, true, "", "138"), "请输入预约日期"},
      {"special, no name nor mobile", kSpecial, without(hour, true, "", ""), "请输入联系人姓名"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TicketForm f;
    // Each case gets a fresh form with no adult minimum, so one case's entries cannot leak into
    // the next.
    f.open(noMinimum(c.stype));
    enter(f, c.entries);
    size_t before = f.countOf("/order/add");
    ASSERT_TRUE(f.reserve());
    // An empty message marks entries that pass every check of their variant.
    if (c.message.empty()) {
      EXPECT_EQ(f.countOf("/order/add"), before + 1);
      continue;
    }
    EXPECT_EQ(f.countOf("/order/add"), before);
    EXPECT_EQ(f.lastToast(), "toast:" + c.message);
  }
}

TEST_F(TicketFormTest, AProductOfAnotherKindCannotBeBookedHere) {
  open(infoOf("门票(其他)"));
  pickDay("2026-12-21");
  size_t before = app.fake().requestCount();
  ASSERT_TRUE(reserve());
  // An stype that matches none of the five variants sends no request at all on the tap. The form
  // shows its notice instead.
  EXPECT_EQ(app.fake().requestCount(), before);
  EXPECT_TRUE(inspector.hasText("该产品暂不支持在线预定"));
}

TEST(TicketOrder, EachVariantSendsItsFieldsSignedWithTheNonce) {
  struct Case {
    const char* name;
    const char* stype;
    std::vector<std::pair<int, int>> choices;
    std::vector<int> plus;
    std::map<std::string, std::string> own;  // the variant's own fields
  };
  const Case kCases[] = {
      {"ordinary", kOrdinary, {}, {1, 1}, {}},
      {"one-day park", kOneDay, {{1, 1}}, {1, 1}, {{"mptype", "迪士尼海洋"}}},
      {"two-day park", kTwoDay, {{1, 0}, {2, 1}}, {1, 1}, {{"mptype1", "迪士尼公园"}, {"mptype2", "迪士尼海洋"}}},
      {"split by sex",
       kSexSplit,
       {},
       {1, 1, 1, 1, 0, 1},
       {{"mpadult1", "1"}, {"mpadult2", "1"}, {"mpchildren1", "0"}, {"mpchildren2", "1"}}},
      {"special", kSpecial, {{1, 2}}, {1, 1}, {{"mptime", "13:00"}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TicketForm f;
    f.open(infoOf(c.stype));  // one adult to begin with
    Entries e;
    e.choices = c.choices;
    // Starting from one adult, {1, 1} makes people 2 and people2 1; the split case's six taps give
    // the same totals, plus 1, 1, 0 and 1 on the split rows.
    e.plus = c.plus;
    // Name, weixin and coupon are padded with spaces to show the trimming, which keeps the inner
    // space of the name; the mobile's leading space is sent as typed.
    e.name = " 林 小姐 ";
    e.mobile = " 13800000000";
    e.weixin = " lin_wx ";
    e.coupon = " SAVE10 ";
    enter(f, e);
    ASSERT_TRUE(f.reserve());
    ASSERT_EQ(f.lastPath(), "/order/add");
    EXPECT_EQ(f.lastToast(), "spinner:正在下单");
    std::map<std::string, std::string> expected{{"username", "lin"},
                                                {"token", "tk"},
                                                {"id", "5"},
                                                {"uname", "林 小姐"},
                                                {"umobile", " 13800000000"},
                                                {"uweixin", "lin_wx"},
                                                {"date", "2026-12-21"},
                                                {"people", "2"},
                                                {"people2", "1"},
                                                {"pcode", "SAVE10"}};
    expected.insert(c.own.begin(), c.own.end());
    std::vector<std::string> array;
    // The signed values follow the std::map's key order, for the one-day park date, id, mptype,
    // pcode, people, people2, token, umobile, uname, username, uweixin, with the nonce appended
    // last.
    for (const auto& [k, v] : expected) array.push_back(v);
    array.push_back("nc");
    expected["signature"] = signatureOf(array);
    EXPECT_EQ(f.lastForm(), expected);
    const auto& m = *f.form->ticketModel();
    EXPECT_EQ(m.name(), "林 小姐") << "kept trimmed";
    EXPECT_EQ(m.weixin(), "lin_wx");
    EXPECT_EQ(m.youhuiquan(), "SAVE10");
    EXPECT_EQ(m.telephone(), " 13800000000") << "the mobile is sent as typed";
  }
}

TEST_F(TicketFormTest, ThePayScreenOpensAfterThreeTenthsWithTheOrdersIdAndTypeAndNoPromptLeft) {
  open();
  // Default entries give the date, one adult from the minimum and the contacts.
  enter(*this, {});
  ASSERT_TRUE(reserve());
  // The button still takes the second tap while the order is pending, but no second order goes
  // out.
  ASSERT_TRUE(inspector.tap("立即预定"));
  EXPECT_EQ(countOf("/order/add"), 1u) << "a second tap while the order waits sends nothing";
  size_t order = app.fake().requestCount() - 1;

  answerAt(order, R"({"id":"9002","type":"门票"})");
  // A quote asked for in the meantime shows its spinner until the pay screen comes.
  ASSERT_TRUE(counter(1)->upButtonReal->tap());
  EXPECT_THAT(app.huds(), ElementsAre("spinner:计算价格"));
  // The push comes 0.3 after the order's answer: at 0.29 the form is still on top, and the further
  // 0.01 brings the pay screen.
  app.advance(0.29);
  EXPECT_EQ(nav->topViewController(), form);
  app.advance(0.01);
  auto pay = std::dynamic_pointer_cast<SLPayViewController>(nav->topViewController());
  ASSERT_NE(pay, nullptr);
  EXPECT_EQ(pay->orderId(), "9002");
  EXPECT_EQ(pay->type(), "门票");
  EXPECT_EQ(TextField::firstResponder(), nullptr) << "the keyboard went";
  EXPECT_THAT(app.huds(), Not(Contains("spinner:计算价格"))) << "only the pay screen's own";
}

TEST_F(TicketFormTest, AFailedOrderKeepsEverythingEnteredAndCanBeSentAgain) {
  open(infoOf(kTwoDay));
  Entries e;
  e.choices = {{1, 0}, {2, 1}};
  e.weixin = "lin_wx";
  enter(*this, e);
  ASSERT_TRUE(reserve());
  // A transport failure on the order leaves the form on top, with every entry kept in the model
  // and the mobile still shown.
  app.fake().fail("connection reset");
  app.runUntilIdle();
  EXPECT_EQ(lastToast(), "toast:请求错误,请检查您的网络!");
  EXPECT_EQ(nav->topViewController(), form);
  const auto& m = *form->ticketModel();
  EXPECT_EQ(m.date(), "2026-12-21");
  EXPECT_EQ(m.mptype1(), "迪士尼公园");
  EXPECT_EQ(m.mptype2(), "迪士尼海洋");
  EXPECT_EQ(m.people(), "1");
  EXPECT_EQ(m.name(), "林");
  EXPECT_EQ(m.weixin(), "lin_wx");
  EXPECT_TRUE(inspector.hasText("13800000000"));
  // Tapping again sends a second order, so the failure leaves the button usable.
  ASSERT_TRUE(reserve());
  EXPECT_EQ(countOf("/order/add"), 2u);
}

}  // namespace
}  // namespace selvaro
