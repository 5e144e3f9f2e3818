#pragma once
// Telephone addresses built from the numbers a server sends: customer service's number, offered for a call
// from inside the country and from abroad, and the guide's number. An address holds digits and a leading "+"
// only, so nothing else in a server's text reaches the dialler.

#include <optional>
#include <string>

namespace selvaro::telephone {

// The number without country code, spaces or other marks: "+86 138 0000 0000" and "8613800000000" both give
// "13800000000". Empty when the text holds no digits.
std::string nationalNumber(const std::string& text);

// "tel:<national number>" for the domestic choice, "tel:+86<national number>" for the international one;
// nullopt when the text holds no digits.
std::optional<std::string> domesticAddress(const std::string& text);
std::optional<std::string> internationalAddress(const std::string& text);

// "tel:" with the number's digits, keeping a leading "+"; nullopt when the text holds no digits.
std::optional<std::string> addressOf(const std::string& text);

}  // namespace selvaro::telephone
