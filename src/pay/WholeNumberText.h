#pragma once
// Whole-number arithmetic on the decimal texts the server sends: a price may carry more digits than any machine
// integer holds, and the total on screen must still be the exact difference.

#include <string>
#include <string_view>

namespace selvaro {

// The integer part of `minuend` minus the integer part of `subtrahend`, in plain decimal ("-" when negative, no
// leading zeros). The integer part is read as the platform's integerValue reads a text: leading white space, an
// optional sign, then the digits up to the first other character; a text without such digits counts as 0.
std::string wholeNumberDifference(std::string_view minuend, std::string_view subtrahend);

}  // namespace selvaro
