#pragma once
// Fees in yuan as the server writes them ("199.5"), in the whole fen the payment providers charge.

#include <optional>
#include <string_view>

namespace selvaro {

// The fee read as the phone platform reads a number from text (leading white space, an optional sign, digits, a
// point and more digits; the rest ignored, no number at all is 0), in fen with half a fen rounded up. Null when the
// fen would not fit in 64 bits.
std::optional<long long> feeInFen(std::string_view yuan);

// Whether the text is a plain amount and nothing else ("199.5", "0.01", "350.00"): digits, at most one point with
// digits after it, and no part of a fen ("0.001" is a tenth of one).
bool isPlainWholeFen(std::string_view yuan);

}  // namespace selvaro
