#include "crypto/Base64.h"

#include <openssl/evp.h>

#include <algorithm>

namespace selvaro {
namespace {

// The block functions take int lengths; working in chunks keeps any input size within range.
// Both chunk sizes are whole Base64 quanta, so chunk outputs concatenate into one valid text.
constexpr size_t kEncodeChunk = 3u * 1024u * 1024u;
constexpr size_t kDecodeChunk = 4u * 1024u * 1024u;

bool isAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t pos = 0; pos < bytes.size(); pos += kEncodeChunk) {
    const size_t n = std::min(kEncodeChunk, bytes.size() - pos);
    const size_t start = out.size();
    out.resize(start + (n + 2) / 3 * 4 + 1);  // EVP_EncodeBlock writes a terminating NUL
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + start),
                        reinterpret_cast<const unsigned char*>(bytes.data() + pos), static_cast<int>(n));
    out.resize(start + static_cast<size_t>(written));
  }
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  // EVP_DecodeBlock reads "=" as zero bits wherever it stands and skips surrounding white space,
  // so the text is checked here and the padding bytes it emits are cut off afterwards.
  if (text.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
  if (!std::all_of(text.begin(), text.end() - static_cast<std::ptrdiff_t>(padding), isAlphabet)) return std::nullopt;

  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t pos = 0; pos < text.size(); pos += kDecodeChunk) {
    const size_t n = std::min(kDecodeChunk, text.size() - pos);
    const size_t start = out.size();
    out.resize(start + n / 4 * 3);
    const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data() + start),
                                        reinterpret_cast<const unsigned char*>(text.data() + pos), static_cast<int>(n));
    if (written < 0) return std::nullopt;
    out.resize(start + static_cast<size_t>(written));
  }
  out.resize(out.size() - padding);
  return out;
}

}  // namespace selvaro
