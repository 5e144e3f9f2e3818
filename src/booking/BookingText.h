#pragma once
// How the booking forms read what a person typed: surrounding white space (spaces, tabs, the no-break and the
// full-width space a Chinese keyboard types) is not part of a name, a number or a place.

#include <string>

namespace selvaro {

std::string trimmed(const std::string& text);
// Empty once trimmed: a required entry of spaces only is as missing as an empty one.
inline bool isBlank(const std::string& text) { return trimmed(text).empty(); }

}  // namespace selvaro
