#pragma once
// The string digests the product calls by name; thin names over crypto/Digest.

#include <optional>
#include <string>
#include <string_view>

namespace selvaro {

std::string md5(std::string_view text);  // 32 lower-case hex digits
// The same, but nullopt for an empty text (the operations-API signer relies on that).
std::optional<std::string> generateMD5(std::string_view text);
std::string md5_32(std::string_view text);  // 32 upper-case hex digits
std::string sha1(std::string_view text);    // 40 lower-case hex digits

}  // namespace selvaro
