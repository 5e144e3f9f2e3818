#include "app/api/DigestHelpers.h"

#include "crypto/Digest.h"

namespace selvaro {

std::string md5(std::string_view text) { return md5Hex(text); }

std::optional<std::string> generateMD5(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return md5Hex(text);
}

std::string md5_32(std::string_view text) { return md5HexUpper(text); }

std::string sha1(std::string_view text) { return sha1Hex(text); }

}  // namespace selvaro
