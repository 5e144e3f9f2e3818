// What the order detail derives from a reply before drawing: row heights per type, the chat rules, the status
// text, the information captions and the telephone addresses.

#include <gtest/gtest.h>

#include <chrono>

#include "platform/foundation/Dates.h"
#include "trips/detail/DetailLayout.h"
#include "trips/detail/TelephoneNumber.h"

namespace selvaro {
namespace {

using namespace detail_layout;
// Every text is measured at this width.
constexpr double kWidth = 375;

TEST(DetailHeights, PerTypeAsTheRowsNeedThem) {
  // Single-line texts measure 1.2 em a line: the 3-line car summary is 49 high (48.6 rounded up), the 4-line
  // transfer summary 65, the 2-line summaries 33.
  const std::string longTitle = "这是一个很长很长很长很长的订单标题";  // two lines in the 18-pt title font
  struct Case {
    const char* name;
    std::string type;
    Value reply;
    std::string bidding;
    DetailHeights expected;
  };
  // Each expected tuple lists the five heights in the declaration order of DetailHeights.
  const Case cases[] = {
      {"transfer without tip or delays", "接送机", Value{{"date", "2026-05-01"}}, "3", {135, 130, 70, 0, 110}},
      {"transfer with tip, guide, long field5, three delays",
       "接送机",
       Value{{"tip", "请提前"},
             {"service", {{"field5", "一\n二"}, {"cost_delay", {"延误一小时", "另计", "不显示也不计入"}}}}},
       "1",
       {135, 160, 84, 82, 195}},
      {"charter", "包车畅游", Value{{"date", "2026-05-01"}, {"address", "京都站"}}, "3", {159, 100, 125, 0, 165}},
      {"charter with guide and long field5",
       "包车畅游",
       Value{{"service", {{"field5", "一\n二"}}}},
       "1",
       {159, 100, 139, 0, 250}},
      {"custom charter draws no standard", "定制包车", Value::object(), "1", {159, 0, 0, 0, 250}},
      {"carpool notes on two lines",
       "结伴拼车",
       Value{{"service", {{"field8", "第一行\\n第二行"}}}},
       "3",
       {159, 130, 125, 84, 165}},
      {"package at least 150", "自由行套餐", Value::object(), "1", {150, 0, 0, 0, 165}},
      {"service", "配套服务", Value::object(), "3", {150, 100, 0, 0, 55}},
      {"service with a long title", "配套服务", Value{{"title", longTitle}}, "3", {143, 100, 0, 0, 55}},
      {"ticket", "门票", Value::object(), "3", {143, 100, 0, 0, 110}},
      {"food with a long title and a tall traffic text",
       "美食娱乐",
       Value{{"title", longTitle}, {"service", {{"traffic", "一\\n二\\n三\\n四\\n五\\n六"}}}},
       "3",
       {144, 171, 0, 0, 110}},
      {"trip planning", "行程制定", Value::object(), "3", {103, 0, 0, 0, 110}},
      {"trip planning with a long title", "行程制定", Value{{"title", longTitle}}, "3", {143, 0, 0, 0, 110}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from an empty previous set of heights.
    EXPECT_EQ(computeHeights(c.type, c.reply, c.bidding, kWidth, {}), c.expected);
    // The same order loaded again (after a confirm) gets the same heights, the flight delays included.
    EXPECT_EQ(computeHeights(c.type, c.reply, c.bidding, kWidth, c.expected), c.expected);
  }
  // A type without rules keeps what the previous reply set.
  const DetailHeights previous{1, 2, 3, 4, 5};
  // The long title would change the heights of a known type; here it changes nothing.
  EXPECT_EQ(computeHeights("WIFI", Value{{"title", longTitle}}, "1", kWidth, previous), previous);
}

TEST(DetailHeights, SummaryTextsFollowTheTransferDirection) {
  const Value pickUp{
      {"date", "d"}, {"airport", "关西机场"}, {"hotel_name", "京都酒店"}, {"person", "2"}, {"otype", nullptr}};
  // With a null otype the airport is the start and the hotel the end. The value "送机" swaps them.
  EXPECT_EQ(summaryText("接送机", pickUp), "预计到达时间: d\n起点: 关西机场\n终点: 京都酒店\n人数: 2");
  Value dropOff = pickUp;
  dropOff["otype"] = "送机";
  EXPECT_EQ(summaryText("接送机", dropOff), "预计到达时间: d\n起点: 京都酒店\n终点: 关西机场\n人数: 2");
  // An empty person becomes "0人", and a charter keeps its place line even when the address is
  // missing.
  EXPECT_EQ(summaryText("包车畅游", Value{{"date", "d"}, {"person", ""}}), "出发时间: d\n出发地点: \n人数: 0人");
  // Food orders take the count from "nums" and have no place line.
  EXPECT_EQ(summaryText("美食娱乐", Value{{"date", "d"}, {"nums", 3}}), "预约时间: d\n人数: 3");
}

TEST(DetailChat, ClosedMoreThan48HoursAfterTheOrderDateInTheDeviceZone) {
  // The day boundary is taken in the device zone, so it is pinned here. EXPECT failures are
  // non-fatal, so the reset at the end still runs.
  Dates::setDeviceTimeZone(std::make_shared<FixedTimeZone>(8 * 3600));
  // 2026-05-01 00:00 in UTC+8.
  const std::chrono::sys_seconds midnight{std::chrono::seconds{1777564800}};
  struct Case {
    const char* date;
    long long secondsAfterMidnight;
    bool closed;
  };
  // 172800 = 48 * 3600. Exactly 48 hours after midnight is still open, and one second more is
  // closed. The time part is ignored, so "18:30" still counts from midnight.
  const Case cases[] = {
      {"2026-05-01", 172800, false},
      {"2026-05-01", 172801, true},
      {"2026-05-01 18:30", 172801, true},  // only the day counts
      {"2026-05-01", -86400, false},       // an order in the future
      {"01/05/2026", 999999, false},       // unreadable: open
      {"", 999999, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " +" + std::to_string(c.secondsAfterMidnight));
    // Now is passed in explicitly and not read from the clock.
    EXPECT_EQ(chatClosed(c.date, midnight + std::chrono::seconds{c.secondsAfterMidnight}), c.closed);
  }
  Dates::setDeviceTimeZone(nullptr);
}

TEST(DetailChat, TabOnlyForAllowedTypesWithGuides) {
  struct Case {
    const char* type;
    Value allowchat;
    bool offered;
  };
  // allowchat counts as a number or as numeric text; 0, null and non-numeric text refuse it. Types
  // other than charter and transfer are refused whatever the flag.
  const Case cases[] = {
      {"包车畅游", 1, true},        {"包车畅游", "1", true},    {"包车畅游", 0, false},
      {"包车畅游", nullptr, false}, {"包车畅游", "abc", false}, {"接送机", 2, true},
      {"美食娱乐", 1, false},       {"门票", 1, false},         {"配套服务", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.allowchat.dump());
    EXPECT_EQ(chatTabOffered(Value{{"type", c.type}, {"allowchat", c.allowchat}}), c.offered);
  }
  // A missing allowchat refuses the tab.
  EXPECT_FALSE(chatTabOffered(Value{{"type", "包车畅游"}}));
}

TEST(DetailStatus, TextsOfTheCodesAndUnknownCodesUnchanged) {
  // Known codes map to texts, and unknown codes or texts come back as given.
  EXPECT_EQ(statusText("0"), "待付款");
  EXPECT_EQ(statusText("21"), "服务确认中");
  EXPECT_EQ(statusText("2"), "2");
  EXPECT_EQ(statusText("待确认"), "待确认");
}

TEST(DetailInfoCaptions, EntriesPerTypeAndGuide) {
  using V = std::vector<std::string>;
  struct Case {
    const char* type;
    const char* bidding;
    V captions;
  };
  const Case cases[] = {
      {"包车畅游", "3", V{"费用说明", "退改规则", "线路详情"}},
      {"包车畅游", "1", V{"司导信息", "费用说明", "退改规则", "线路详情"}},
      {"接送机", "0", V{"费用说明", "退订规则"}},
      {"接送机", "1", V{"司导信息", "费用说明", "退订规则"}},
      {"配套服务", "1", V{"费用说明"}},
      {"门票", "1", V{"费用说明", "退改规则"}},
      {"定制包车", "3", V{"费用说明", "退改规则", "线路详情"}},
      {"自由行套餐", "1", V{"司导信息", "费用说明", "退改规则"}},
      {"行程制定", "1", V{"", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.bidding);
    // The captions depend on high5, so heights are computed first from an empty reply.
    const auto heights = computeHeights(c.type, Value::object(), c.bidding, kWidth, {});
    EXPECT_EQ(infoCaptions(c.type, c.bidding, heights.high5), c.captions);
  }
  // An unknown type yields no captions.
  EXPECT_TRUE(infoCaptions("WIFI", "1", 0).empty());
}

TEST(TelephoneAddresses, DiallingNeverDoublesTheCountryCodeAndKeepsDigitsOnly) {
  struct Case {
    const char* number;
    std::optional<std::string> domestic, international, direct;
  };
  // The columns are domestic, international and direct. A leading 86 is dropped only from numbers
  // long enough to hold it, so "86123" keeps its digits.
  const Case cases[] = {
      {"+86 138 0000 0000", "tel:13800000000", "tel:+8613800000000", "tel:+8613800000000"},
      {"138 0000 0000", "tel:13800000000", "tel:+8613800000000", "tel:13800000000"},
      {"8613800000000", "tel:13800000000", "tel:+8613800000000", "tel:8613800000000"},
      {"+8613800000000", "tel:13800000000", "tel:+8613800000000", "tel:+8613800000000"},
      {"0755-8600 1234", "tel:075586001234", "tel:+86075586001234", "tel:075586001234"},
      {"86123", "tel:86123", "tel:+8686123", "tel:86123"},  // short: no country code in it
      {"138;0000\n0000,,#*", "tel:13800000000", "tel:+8613800000000", "tel:13800000000"},
      {"暂无", std::nullopt, std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(telephone::domesticAddress(c.number), c.domestic);
    EXPECT_EQ(telephone::internationalAddress(c.number), c.international);
    EXPECT_EQ(telephone::addressOf(c.number), c.direct);
  }
}

}  // namespace
}  // namespace selvaro
