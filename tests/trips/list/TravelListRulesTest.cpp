// The trip list's rules without a screen: how the two replies merge, the table's mode, and what a card offers.

#include <gtest/gtest.h>

#include "platform/foundation/Dates.h"
#include "trips/list/TravelListData.h"

namespace selvaro {
namespace {

using std::chrono::sys_seconds;

// groupOf builds a date group in the shape the list replies use: a "date", a fixed two-city
// "citys" array and a "list" of `orders` entries. Each entry's id is the date, a slash and the row
// index, so groupOf(d, 2) gives ids d/0 and d/1, and a test can tell which group and row an order
// came from. With `orders` at 0 the list is an empty array, which the cases use as a group without
// orders.
Value groupOf(const std::string& date, int orders) {
  Value list = Value::array();
  for (int i = 0; i < orders; ++i) list.push_back(Value{{"id", date + "/" + std::to_string(i)}});
  return Value{{"date", date}, {"citys", Value::array({"京都", "大阪"})}, {"list", list}};
}

// Reduces a merged list to its group dates in the order they appear, which is what most merge
// cases compare.
std::vector<std::string> datesOf(const Value& groups) {
  std::vector<std::string> out;
  for (const auto& g : groups) out.push_back(getString(g, "date"));
  return out;
}

// Each case feeds one current reply and one older reply into a fresh TravelListData and checks
// three views of the result: which groups the merged list keeps, whether the table is in orders
// mode, and how many rows each kept group has. The cases keep the current groups only when their
// first group holds orders, and put the older groups after them in the server's order. The mode
// follows whether the merged list's first group has orders.
TEST(TravelListMerge, CurrentGroupsShowOnlyWhenTheirFirstHoldsOrders) {
  struct Case {
    const char* name;
    Value current;
    Value older;
    std::vector<std::string> shown;
    bool ordersMode;
    // Filled from ordersIn(g) for every g below groupCount(). For example {0, 3} means the merged
    // list keeps a first group that has no rows.
    std::vector<int> rows;  // per group of the merged list
  };
  // Replies that are not arrays, such as a string or an object, give no groups and no orders mode,
  // like empty arrays. When the current reply's first group is empty the whole current reply is
  // dropped, including its later group of four orders.
  const Case kCases[] = {
      {"nothing at all", Value::array(), Value::array(), {}, false, {}},
      {"replies that are no list", Value("oops"), Value{{"a", 1}}, {}, false, {}},
      {"empty current, older present",
       Value::array(),
       Value::array({groupOf("2026-01-02", 2), groupOf("2026-01-01", 1)}),
       {"2026-01-02", "2026-01-01"},
       true,
       {2, 1}},
      {"current whose first group is empty is dropped",
       Value::array({groupOf("2026-06-01", 0), groupOf("2026-06-02", 4)}),
       Value::array({groupOf("2026-01-01", 1)}),
       {"2026-01-01"},
       true,
       {1}},
      {"older whose first group is empty decides empty mode",
       Value::array(),
       Value::array({groupOf("2026-01-02", 0), groupOf("2026-01-01", 3)}),
       {"2026-01-02", "2026-01-01"},
       false,
       {0, 3}},
      {"groups 3, 1, 2 in the server's order",
       Value::array({groupOf("2026-06-01", 3), groupOf("2026-06-02", 1)}),
       Value::array({groupOf("2026-01-01", 2)}),
       {"2026-06-01", "2026-06-02", "2026-01-01"},
       true,
       {3, 1, 2}},
  };
  // A fresh TravelListData per case keeps one case's pair from leaking into the next. The merged
  // list only changes once both halves have arrived, so a leftover half would alter the result.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TravelListData data;
    // Current first, then older: the merged list is rebuilt when an older reply follows a current
    // one, as the pair test below shows.
    data.setCurrent(c.current);
    data.setOlder(c.older);
    EXPECT_EQ(datesOf(data.merged()), c.shown);
    EXPECT_EQ(data.ordersMode(), c.ordersMode);
    std::vector<int> rows;
    for (int g = 0; g < data.groupCount(); ++g) rows.push_back(data.ordersIn(g));
    EXPECT_EQ(rows, c.rows);
  }
}

// A position is a {group, row} pair. order() resolves it against the merged list as it stands,
// giving nullptr when either index is out of range or the group's "list" is not an array. The
// 150-order group shows that rows past 100, such as 101 and 149, are still reached.
TEST(TravelListMerge, PositionsAreCheckedAgainstTheListAsItIsNow) {
  TravelListData data;
  // The second group holds a string where its orders belong and has no "citys". Position {1, 0}
  // must come out as nullptr instead of indexing into it.
  data.setCurrent(Value::array({groupOf("2026-06-01", 150), Value{{"date", "x"}, {"list", "not a list"}}}));
  data.setOlder(Value::array());
  ASSERT_NE(data.order({0, 149}), nullptr);
  EXPECT_EQ(getString(*data.order({0, 149}), "id"), "2026-06-01/149");
  EXPECT_EQ(getString(*data.order({0, 101}), "id"), "2026-06-01/101");
  // One position past each edge: row 150 of a 150-row group, a negative row, the malformed group,
  // a group past the end and a negative group.
  for (OrderPosition p :
       {OrderPosition{0, 150}, OrderPosition{0, -1}, OrderPosition{1, 0}, OrderPosition{2, 0}, OrderPosition{-1, 0}})
    EXPECT_EQ(data.order(p), nullptr) << p.group << "." << p.row;

  // A second fetch with fewer orders: the old position names nothing.
  data.setCurrent(Value::array({groupOf("2026-06-01", 2)}));
  // After a new pair the group has two orders, so row 149, valid a moment ago, now resolves to
  // nullptr. No position is resolved against an earlier list.
  data.setOlder(Value::array());
  EXPECT_EQ(data.order({0, 149}), nullptr);
}

// A current reply on its own is held until its older partner arrives. Only the pair replaces what
// merged() returns.
TEST(TravelListMerge, TheMergedListChangesOnlyWithACompletePair) {
  TravelListData data;
  data.setCurrent(Value::array({groupOf("2026-06-01", 2)}));
  data.setOlder(Value::array({groupOf("2026-01-01", 1)}));
  const std::vector<std::string> first{"2026-06-01", "2026-01-01"};
  ASSERT_EQ(datesOf(data.merged()), first);

  // A new current list alone changes nothing shown, whether it holds orders or not.
  for (const Value& current : {Value::array({groupOf("2026-07-01", 1)}), Value::array()}) {
    // Both a current reply with orders and an empty one are tried. Neither changes groupCount,
    // ordersIn or what order() finds, so the table and its positions stay consistent with each
    // other.
    data.setCurrent(current);
    EXPECT_EQ(datesOf(data.merged()), first);
    EXPECT_EQ(data.groupCount(), 2);
    EXPECT_EQ(data.ordersIn(0), 2);
    ASSERT_NE(data.order({1, 0}), nullptr);
  }
  // Only after setOlder does the new current group show, followed by the new older group. The
  // earlier older group is gone, not appended.
  data.setCurrent(Value::array({groupOf("2026-07-01", 1)}));
  data.setOlder(Value::array({groupOf("2026-02-01", 3)}));
  EXPECT_EQ(datesOf(data.merged()), (std::vector<std::string>{"2026-07-01", "2026-02-01"}));
}

// Every CardRules test runs with the device zone fixed at UTC+9 so day boundaries do not depend on
// the machine. TearDown passes nullptr to undo it for later tests.
class CardRules : public ::testing::Test {
 protected:
  // Tokyo time, so a group's day starts at 15:00 UTC the day before.
  void SetUp() override { Dates::setDeviceTimeZone(std::make_shared<FixedTimeZone>(9 * 3600)); }
  void TearDown() override { Dates::setDeviceTimeZone(nullptr); }
  // The instant the test day begins in the fixed zone. Midnight at UTC+9 is 15:00 UTC of the
  // previous day.
  static sys_seconds dayStart() { return Dates::startOf(Day{2026, 5, 1}); }
};

TEST_F(CardRules, ActionTableWithTheConfirmWindow) {
  const sys_seconds start = dayStart();
  // 15 * 3600 = 54000 s past a UTC midnight. Had the zone not been applied, start would be a UTC
  // midnight and the remainder 0.
  ASSERT_EQ(start.time_since_epoch().count() % 86400, 15 * 3600);
  struct Case {
    const char* name;
    Value order;
    std::string groupDate;
    sys_seconds now;
    CardAction action;
  };
  // A baseline with status "1", a guide ("bidding" "1") and chat allowed. Several cases vary one
  // key of it through `with`.
  const Value chat{{"status", "1"}, {"confirm", "0"}, {"bidding", "1"}, {"allowchat", 1}};
  // Takes the base by value, overwrites one key and returns the copy, so the shared baselines stay
  // the same across cases.
  auto with = [](Value base, const char* key, Value v) {
    base[key] = std::move(v);
    return base;
  };
  // Status "21" with confirm "0" is the state whose card offers the confirm action only inside a
  // window around the group's day.
  const Value confirming{{"status", "21"}, {"confirm", "0"}};
  // Worked window, with start the group day's midnight: now = start and now = start + 86400 give
  // ConfirmService, while start - 1 and start + 86401 give Details. The window is closed at both
  // ends and spans one day. Past it, status "21" offers chat only with bidding "1" and allowchat
  // set ("2" counts as allowed). A group date with a time part is not read as a day. A null
  // confirm counts as 1 and a missing one as 0.
  const Case kCases[] = {
      {"unpaid", {{"status", "0"}, {"confirm", "0"}}, "2026-05-01", start, CardAction::PayOrCancel},
      {"unpaid but customer service confirms",
       {{"status", "0"}, {"confirm", "1"}},
       "2026-05-01",
       start,
       CardAction::Details},
      {"null confirm counts as 1", {{"status", "0"}, {"confirm", nullptr}}, "2026-05-01", start, CardAction::Details},
      {"missing confirm counts as 0", {{"status", "0"}}, "2026-05-01", start, CardAction::PayOrCancel},
      {"confirm window at 00:00", confirming, "2026-05-01", start, CardAction::ConfirmService},
      {"confirm window at +86400 s", confirming, "2026-05-01", start + std::chrono::seconds(86400),
       CardAction::ConfirmService},
      {"after the window", confirming, "2026-05-01", start + std::chrono::seconds(86401), CardAction::Details},
      {"before the window", confirming, "2026-05-01", start - std::chrono::seconds(1), CardAction::Details},
      {"after the window, guide but chat not allowed", with(confirming, "bidding", "1"), "2026-05-01",
       start + std::chrono::seconds(90000), CardAction::Details},
      {"after the window with chat allowed", with(with(confirming, "bidding", "1"), "allowchat", "2"), "2026-05-01",
       start + std::chrono::seconds(90000), CardAction::ChatDriver},
      {"group date not a day", confirming, "2026-05-01 00:00", start, CardAction::Details},
      {"to review",
       {{"status", "3"}, {"confirm", "0"}, {"bidding", "1"}, {"allowchat", 1}},
       "2026-05-01",
       start,
       CardAction::Review},
      {"guide took it", chat, "2026-05-01", start, CardAction::ChatDriver},
      {"reviewed orders have no chat", with(chat, "status", "4"), "2026-05-01", start, CardAction::Details},
      {"chat not allowed", with(chat, "allowchat", 0), "2026-05-01", start, CardAction::Details},
      {"no guide yet", with(chat, "bidding", "0"), "2026-05-01", start, CardAction::Details},
      {"unknown status", {{"status", "77"}, {"confirm", "0"}}, "2026-05-01", start, CardAction::Details},
  };
  // cardAction takes the order, its group's date string and the current time as arguments, so each
  // case sets the clock by passing now instead of changing a global. Status "3" gives Review even
  // when chat would be allowed, and status "4" or an unknown code gives Details.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(travel::cardAction(c.order, c.groupDate, c.now), c.action);
  }
}

// The text helpers are run on the same order per case. A status code outside the table gives an
// empty statusText, but statusForDetail passes the raw code on. For the second case's type,
// biddingFor gives "3" whatever the order holds. A missing bidding gives "". A transfer order
// takes its title from a non-null flight_no. Its type text comes from a non-null otype, falls back
// to a fixed word when otype is null and is nullopt when the key is missing.
TEST(CardTexts, StatusTitleTypeAndDetailInputs) {
  struct Case {
    const char* name;
    Value order;
    std::string status, forDetail, title, bidding;
    std::optional<std::string> typeText;
  };
  const Case kCases[] = {
      {"paid car tour",
       {{"type", "包车畅游"}, {"status", "1"}, {"title", "京都"}, {"bidding", "1"}},
       "已付款",
       "已付款",
       "京都",
       "1",
       "包车畅游"},
      {"code outside the table",
       {{"type", "门票"}, {"status", "77"}, {"title", "票"}, {"bidding", "1"}},
       "",
       "77",
       "票",
       "3",
       "门票"},
      {"confirming shows customer service",
       {{"type", "结伴拼车"}, {"status", "21"}, {"confirm", nullptr}, {"title", nullptr}, {"bidding", "0"}},
       "客服确认中",
       "客服确认中",
       "",
       "0",
       "结伴拼车"},
      {"transfer with flight",
       {{"type", "接送机"},
        {"status", "0"},
        {"title", "机场"},
        {"flight_no", "NH12"},
        {"otype", "送机"},
        {"bidding", "1"}},
       "待付款",
       "待付款",
       "NH12",
       "1",
       "送机"},
      {"transfer with null flight and kind",
       {{"type", "接送机"}, {"status", "9"}, {"title", "机场"}, {"flight_no", nullptr}, {"otype", nullptr}},
       "已过期",
       "已过期",
       "机场",
       "",
       "接机"},
      {"transfer without kind",
       {{"type", "接送机"}, {"status", "21"}, {"title", "机场"}},
       "服务确认中",
       "服务确认中",
       "机场",
       "",
       std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(travel::statusText(c.order), c.status);
    EXPECT_EQ(travel::statusForDetail(c.order), c.forDetail);
    EXPECT_EQ(travel::cardTitle(c.order), c.title);
    EXPECT_EQ(travel::biddingFor(c.order), c.bidding);
    EXPECT_EQ(travel::typeText(c.order), c.typeText);
  }
  // typeStyle is looked up by the type string and carries fixed strings per type, such as the date
  // prefix and the top image name. citiesText puts a space before each city, hence the leading
  // space.
  EXPECT_STREQ(travel::typeStyle("接送机").datePrefix, "预计到达当地时间：");
  EXPECT_STREQ(travel::typeStyle("WIFI").topImage, "pinche#68B415");
  EXPECT_EQ(travel::citiesText(groupOf("2026-01-01", 1)), " 京都 大阪");
}

}  // namespace
}  // namespace selvaro
