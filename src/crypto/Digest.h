#pragma once
// Hex digests of byte strings (MD5 and SHA-1), as the servers expect them in signatures.

#include <string>
#include <string_view>

namespace selvaro {

// 32 lower-case hex digits. Empty only if the crypto library cannot provide MD5 at all.
std::string md5Hex(std::string_view bytes);
// 32 upper-case hex digits; empty as above.
std::string md5HexUpper(std::string_view bytes);
// 40 lower-case hex digits; empty if SHA-1 is unavailable.
std::string sha1Hex(std::string_view bytes);

}  // namespace selvaro
