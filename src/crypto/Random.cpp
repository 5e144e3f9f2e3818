#include "crypto/Random.h"

#include <openssl/rand.h>

#include <climits>
#include <vector>

namespace selvaro {

std::string randomHex(size_t bytes) {
  if (bytes == 0 || bytes > INT_MAX) return "";
  std::vector<unsigned char> raw(bytes);
  if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) return "";
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes * 2);
  for (unsigned char b : raw) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
  return out;
}

}  // namespace selvaro
