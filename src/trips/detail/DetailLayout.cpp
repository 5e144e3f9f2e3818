/*
 * Turns an order detail reply into the texts and row heights the detail screen needs, without
 * touching any view. Private helpers read members as text (a missing member reads as empty), match
 * a string against a list of names and replace substrings, and the public functions build on them.
 * computeHeights measures the summary, the title and service fields with TextMeasure at the width
 * minus fixed margins, then applies a height formula chosen by order type. infoCaptions uses
 * hasGuideEntry and hasInfoCaptions to decide which captions fill row 5's entries, and the number
 * of entries comes from high5.
 */
#include "trips/detail/DetailLayout.h"

#include <algorithm>
#include <array>
#include <utility>

#include "app/util/SLCommonUtils.h"
#include "platform/ui/TextMeasure.h"

namespace selvaro::detail_layout {

namespace {

// The comparison is exact and case-sensitive against each name in turn, and an empty list gives
// false.
bool isOneOf(const std::string& text, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&text](const char* name) { return text == name; });
}

// A reply whose service is missing or not an object yields one shared empty object, so callers can
// read fields from it without checks.
const Value& serviceOf(const Value& reply) {
  static const Value kEmpty = Value::object();
  const Value* service = getMember(reply, "service");
  return service && service->is_object() ? *service : kEmpty;
}

// Each search resumes after the inserted text, so a replacement that itself contains from is not
// replaced again. For example, removing "<br />" from "x<br />y<br />" takes two passes and gives
// "xy".
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A missing or empty person reads "0人", so the summary never shows a bare caption.
std::string personOrZero(const Value& reply) {
  std::string person = SLCommonUtils::emptyString(getMember(reply, "person") ? *getMember(reply, "person") : Value());
  return person.empty() ? "0人" : person;
}

// A missing key gives an empty string, and any other value goes through
// SLCommonUtils::emptyString.
std::string text(const Value& reply, const char* key) {
  const Value* v = getMember(reply, key);
  return v ? SLCommonUtils::emptyString(*v) : std::string();
}

}  // namespace

std::string statusText(const std::string& code) {
  static const std::array<std::pair<const char*, const char*>, 11> kTexts{{{"0", "待付款"},
                                                                           {"1", "已付款"},
                                                                           {"3", "待评价"},
                                                                           {"4", "已评价"},
                                                                           {"5", "已取消"},
                                                                           {"8", "已关闭"},
                                                                           {"9", "已过期"},
                                                                           {"10", "客服取消"},
                                                                           {"11", "已退款"},
                                                                           {"12", "退款中"},
                                                                           {"21", "服务确认中"}}};
  // This is a linear scan of the eleven pairs. Codes are compared as text, so "01" does not match
  // "1".
  for (const auto& [from, to] : kTexts)
    if (code == from) return to;
  return code;
}

bool chatClosed(const std::string& orderDate, std::chrono::sys_seconds now) {
  auto date = SLCommonUtils::dateFromString(orderDate);
  if (!date) return false;
  // The comparison is strict, so exactly 172800 seconds after the date the chat is still open, and
  // one second later it is closed.
  return (now - *date).count() > kChatClosedAfterSeconds;
}

bool chatTabOffered(const Value& reply) {
  const Value* allow = getMember(reply, "allowchat");
  // A missing or non-numeric allowchat, or a value of 0, means no tab. Otherwise the three listed
  // types still get none.
  auto allowed = allow ? intOf(*allow) : std::nullopt;
  if (!allowed || *allowed == 0) return false;
  return !isOneOf(text(reply, "type"), {"门票", "配套服务", "美食娱乐"});
}

std::string unescapeLineBreaks(std::string value) { return replaceAll(std::move(value), "\\n", "\n"); }

std::string stripHtmlBreaks(std::string value) {
  return replaceAll(replaceAll(std::move(value), "<br />", ""), "<br/>", "");
}

std::string summaryText(const std::string& type, const Value& reply) {
  const std::string date = text(reply, "date");
  if (type == "接送机") {
    // A transfer to the airport runs the other way round; a missing kind counts as a pick-up.
    const Value* kind = getMember(reply, "otype");
    const bool pickUp = !kind || kind->is_null() || textOf(*kind) == "接机";
    std::string from = text(reply, "airport"), to = text(reply, "hotel_name");
    // Any otype other than "接机" starts at the hotel and ends at the airport.
    if (!pickUp) std::swap(from, to);
    return "预计到达时间: " + date + "\n起点: " + from + "\n终点: " + to + "\n人数: " + text(reply, "person");
  }
  if (isOneOf(type, {"包车畅游", "定制包车", "结伴拼车"}))
    return "出发时间: " + date + "\n出发地点: " + text(reply, "address") + "\n人数: " + personOrZero(reply);
  if (isOneOf(type, {"自由行套餐", "配套服务", "门票"})) return "预约时间: " + date + "\n数量: " + text(reply, "nums");
  if (type == "美食娱乐") return "预约时间: " + date + "\n人数: " + text(reply, "nums");
  if (type == "行程制定") return "出发时间: " + date + "\n人数: " + personOrZero(reply);
  // A type that is not listed gets an empty summary.
  return "";
}

// A non-array value gives 0. The first entry is measured in bold 14 plus 5 and the second in
// regular 12 plus 45, both at the width minus 130, the same way buildServiceRow lays out its
// labels. Entries after the second are not counted.
double flightDelayHeight(const Value& costDelay, double screenWidth) {
  if (!costDelay.is_array()) return 0;
  double height = 0;
  if (costDelay.size() > 0)
    height +=
        TextMeasure::height(SLCommonUtils::emptyString(costDelay[0]), Font::boldSystem(14), screenWidth - 130) + 5;
  if (costDelay.size() > 1)
    height += TextMeasure::height(SLCommonUtils::emptyString(costDelay[1]), Font::system(12), screenWidth - 130) + 45;
  return height;
}

// Each branch fills the aggregate in field order: high0, high2, high3, high4, high5. S is the
// summary's height, T the title's and F5 field5's. A field5 taller than 18 makes row 3 grow with
// it, guide leaves room in row 5 for the taller guide entry, and tip adds 30 to row 2 for the
// notice. For example, a transfer with a tip, no guide and F5 = 36 gets high2 160, high3 88 and
// high5 110, which is two 55-point entries.
DetailHeights computeHeights(const std::string& type, const Value& reply, const std::string& strBidding, double width,
                             const DetailHeights& previous) {
  const Value& service = serviceOf(reply);
  const double S = TextMeasure::height(summaryText(type, reply), Font::boldSystem(13.5), width - 120);
  const double T = TextMeasure::height(text(reply, "title"), Font::boldSystem(18), width - 120);
  const double F5 = TextMeasure::height(text(service, "field5"), Font::boldSystem(13), width - 190);
  const bool guide = strBidding == "1";
  const bool tip = !text(reply, "tip").empty();

  DetailHeights h;
  if (type == "接送机") {
    h = {S + 70, tip ? 160.0 : 130.0, F5 > 18 ? F5 + 52 : 70, 0, guide ? 195 : 110};
    const Value* delay = getMember(service, "cost_delay");
    // high4 starts at 0 in the initialiser above and is replaced by the delay entries' height.
    // Without cost_delay it stays 0.
    h.high4 = delay ? flightDelayHeight(*delay, width) : 0;
  } else if (type == "包车畅游") {
    h = {S + 110, 100, F5 > 18 ? F5 + 107 : 125, 0, guide ? 250 : 165};
  } else if (type == "定制包车") {
    h = {S + 110, 0, 0, 0, guide ? 250 : 165};
  } else if (type == "结伴拼车") {
    const double notes =
        TextMeasure::height(unescapeLineBreaks(text(service, "field8")), Font::named("Heiti SC", 14), width - 130);
    h = {S + 110, tip ? 160.0 : 130.0, F5 > 18 ? F5 + 107 : 125, notes + 50, guide ? 250 : 165};
  } else if (type == "自由行套餐") {
    h = {std::max(150.0, S + 70), 0, 0, 0, 165};
  } else if (type == "配套服务") {
    h = {T > 25 ? S + 110 : std::max(150.0, S + 70), 100, 0, 0, 55};
  } else if (type == "行程制定") {
    h = {T > 25 ? S + 110 : S + 70, 0, 0, 0, 110};
  } else if (type == "门票") {
    h = {S + 110, 100, 0, 0, 110};
  } else if (type == "美食娱乐") {
    const double R =
        TextMeasure::height(unescapeLineBreaks(text(service, "traffic")), Font::named("Heiti SC", 14), width - 130);
    h = {T > 25 ? T + 100 : S + 110, R > 100 ? R + 70 : 100, 0, 0, 110};
  } else {
    // A type with no rule returns the previous heights unchanged, so such a reply leaves the
    // layout as it was.
    h = previous;
  }
  return h;
}

bool hasGuideEntry(const std::string& type, const std::string& strBidding) {
  return strBidding == "1" && isOneOf(type, {"接送机", "结伴拼车", "包车畅游", "定制包车", "自由行套餐"});
}

bool hasInfoCaptions(const std::string& type) {
  return isOneOf(type, {"接送机", "结伴拼车", "包车畅游", "定制包车", "自由行套餐", "美食娱乐", "门票", "配套服务"});
}

std::vector<std::string> infoCaptions(const std::string& type, const std::string& strBidding, int high5) {
  // The entry count is high5 divided by 55, rounded down, with a negative high5 counted as 0. So
  // 110 gives 2 entries and 195 gives 3.
  const int count = std::max(0, high5) / static_cast<int>(kInfoEntryPitch);
  std::vector<std::string> captions(static_cast<size_t>(count));
  if (!hasInfoCaptions(type)) return captions;
  // Only a transfer calls its third entry "退订规则"; every other type uses "退改规则".
  const std::array<const char*, 4> list = {"司导信息", "费用说明", type == "接送机" ? "退订规则" : "退改规则",
                                           "线路详情"};
  // Without the guide's entry the list starts from its second caption; only four captions exist.
  const size_t first = hasGuideEntry(type, strBidding) ? 0 : 1;
  // For example, three entries without a guide get "费用说明", the refund caption and "线路详情". With a
  // guide they get "司导信息", "费用说明" and the refund caption. Entries beyond the four captions stay
  // empty.
  for (size_t i = 0; i < captions.size() && first + i < list.size(); ++i) captions[i] = list[first + i];
  return captions;
}

}  // namespace selvaro::detail_layout
