#pragma once
// The `signature` field of a signed user-API request: MD5 of the signature array's texts, sorted the
// way the phone platform's default text comparison sorts them, joined with no separator.

#include <string>
#include <string_view>
#include <vector>

namespace selvaro {

// The platform's default comparison (case-sensitive, not numeric, no locale): UTF-16 code units of
// the canonical decomposition, so "é" and "e" + U+0301 compare equal and "10" < "9" < "Abc" < "abc".
// A text that is not valid UTF-8 is compared by its bytes instead. <0, 0 or >0.
int compareForSignature(std::string_view a, std::string_view b);
// Ascending by compareForSignature; texts that compare equal keep their order.
std::vector<std::string> sortForSignature(std::vector<std::string> texts);
// 32 lower-case hex digits.
std::string signatureOf(const std::vector<std::string>& texts);

}  // namespace selvaro
