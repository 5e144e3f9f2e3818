#pragma once
// Amounts of the order calls, kept in cents so that 3 × 99.9 is 299.7 and not a float's neighbour of it.

#include <optional>
#include <string>

namespace selvaro {

bool allDigits(const std::string& text);
// "120", "99.9", "0.05"; nullopt for anything else (signs, three decimals, "1.", more than nine whole digits).
std::optional<long long> centsOf(const std::string& text);
// The shortest decimal form: "120", "99.9", "0.05".
std::string amountText(long long cents);

}  // namespace selvaro
