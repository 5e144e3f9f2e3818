#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).

#include <optional>
#include <string>
#include <string_view>

namespace selvaro {

std::string base64Encode(std::string_view bytes);
// Accepts only canonical text: a multiple of 4 characters from the alphabet, with "=" only as the
// last one or two. nullopt for anything else (white space included).
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace selvaro
