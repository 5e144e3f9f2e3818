#pragma once
// The wire format of WeChat Pay as the client writes and checks it: the MD5 sign over a parameter set, the XML
// body of the unified order, and amounts in fen.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace selvaro {

// In the order the entries were added: the XML body lists them so, the sign sorts them itself.
using WXParams = std::vector<std::pair<std::string, std::string>>;

WXParams toWXParams(const std::map<std::string, std::string>& dictionary);
std::string wxParam(const WXParams& params, const std::string& key);  // empty when absent

// Keys in sign order: text order, except that runs of digits compare by their value ("a2" before "a10"); upper
// case is not folded.
bool wxKeyLess(const std::string& a, const std::string& b);

// "k1=v1&k2=v2&...&key=<apiKey>": every entry in sign order, leaving out empty values and the keys "sign" and
// "key". With apiKey "***" it is the text a log may hold.
std::string wxSignString(const WXParams& params, const std::string& apiKey);
// 32 upper-case hex digits of the MD5 of the sign string.
std::string wxSign(const WXParams& params, const std::string& apiKey);

// Element text with "&", "<" and ">" escaped, so that a value cannot open or close an element.
std::string wxXmlEscape(const std::string& text);
// "<xml>\n", one "<k>v</k>\n" per entry in the given order, then "<sign>...</sign>\n</xml>".
std::string wxXmlBody(const WXParams& params, const std::string& sign);

// The unified order's total_fee is a 32-bit integer of fen: at most 21474836.47 yuan.
inline constexpr long long kWeChatPayMaxFen = 2147483647;

// A fee in yuan as decimal text ("199.5") in whole fen ("19950"), half a fen rounded up; null when that is not a
// number of fen total_fee can ask for (at least 1, at most kWeChatPayMaxFen), so that no order asks for 0.
std::optional<std::string> wxFeeInFen(const std::string& yuan);

}  // namespace selvaro
