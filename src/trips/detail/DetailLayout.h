#pragma once
// What the order detail computes from an "/order/detail" reply before it draws anything: the status text, the
// chat rules, the summary text and the row heights per order type, and the captions of the information rows.
// Plain functions of the reply, the screen's width and the wall clock, so the screen and its tests share them.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace selvaro {

// Heights of the detail's rows 0 and 2 to 5; rows 1 (54) and 6 (170) never change.
struct DetailHeights {
  double high0 = 0;
  double high2 = 0;
  double high3 = 0;
  double high4 = 0;
  int high5 = 0;
  bool operator==(const DetailHeights&) const = default;
};

namespace detail_layout {

inline constexpr double kStripHeight = 54;
inline constexpr double kPriceRowHeight = 170;
inline constexpr double kNavigationBarHeight = 64;
inline constexpr double kInfoEntryPitch = 55;
inline constexpr double kChatClosedAfterSeconds = 172800;

// The status code's text ("21" → "服务确认中"); a code outside the table comes back unchanged.
std::string statusText(const std::string& code);

// True when the order's date (its first 10 characters as a local "yyyy-MM-dd") lies more than 48 hours before
// now; an unreadable date keeps the chat open.
bool chatClosed(const std::string& orderDate, std::chrono::sys_seconds now);

// The chat tab: a non-zero allowchat, and a type that has a guide to chat with.
bool chatTabOffered(const Value& reply);

// Every backslash followed by the letter n (two characters) becomes a line break.
std::string unescapeLineBreaks(std::string text);
// Every "<br />" and "<br/>" removed.
std::string stripHtmlBreaks(std::string text);

// The particulars the summary header shows for the type, as they are measured for row 0.
std::string summaryText(const std::string& type, const Value& reply);

// The heights for the reply's type; a type without rules keeps the previous heights.
DetailHeights computeHeights(const std::string& type, const Value& reply, const std::string& strBidding,
                             double screenWidth, const DetailHeights& previous);

// Height of the first two flight-delay entries as row 4 of a transfer draws them.
double flightDelayHeight(const Value& costDelay, double screenWidth);

// Whether the information rows begin with the guide's entry.
bool hasGuideEntry(const std::string& type, const std::string& strBidding);
// Whether the type's information entries carry captions (the others are empty bars).
bool hasInfoCaptions(const std::string& type);
// The captions of the information entries, high5 / 55 of them; empty texts for a type without captions.
std::vector<std::string> infoCaptions(const std::string& type, const std::string& strBidding, int high5);

}  // namespace detail_layout
}  // namespace selvaro
