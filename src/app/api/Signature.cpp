#include "app/api/Signature.h"

#include <utf8proc.h>

#include <algorithm>
#include <utility>

#include "crypto/Digest.h"

namespace selvaro {
namespace {

// What the comparison works on. Invalid UTF-8 gets its bytes widened one per unit; as every text
// maps to exactly one key, the order stays a strict weak order however valid and invalid texts mix.
std::u16string sortKey(std::string_view text) {
  std::u16string key;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  const auto length = static_cast<utf8proc_ssize_t>(text.size());
  const auto options = static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_STABLE);
  // A text decomposes into at most a few code points per byte; one pass usually suffices.
  std::vector<utf8proc_int32_t> points(text.size() + 4);
  utf8proc_ssize_t count =
      utf8proc_decompose(bytes, length, points.data(), static_cast<utf8proc_ssize_t>(points.size()), options);
  if (count > static_cast<utf8proc_ssize_t>(points.size())) {
    points.resize(static_cast<size_t>(count));
    count = utf8proc_decompose(bytes, length, points.data(), count, options);
  }
  if (count < 0) {
    key.reserve(text.size());
    for (unsigned char c : text) key.push_back(c);
    return key;
  }
  key.reserve(static_cast<size_t>(count));
  for (utf8proc_ssize_t i = 0; i < count; ++i) {
    const auto cp = static_cast<char32_t>(points[static_cast<size_t>(i)]);
    if (cp < 0x10000) {
      key.push_back(static_cast<char16_t>(cp));
    } else {
      key.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      key.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
  }
  return key;
}

}  // namespace

int compareForSignature(std::string_view a, std::string_view b) { return sortKey(a).compare(sortKey(b)); }

std::vector<std::string> sortForSignature(std::vector<std::string> texts) {
  // ASCII decomposes to itself and widens byte for byte, so plain texts (every signed call's) sort by their bytes
  // without building keys.
  const bool ascii = std::all_of(texts.begin(), texts.end(), [](const std::string& t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  });
  if (ascii) {
    std::stable_sort(texts.begin(), texts.end());
    return texts;
  }
  std::vector<std::pair<std::u16string, std::string>> keyed;
  keyed.reserve(texts.size());
  for (auto& t : texts) {
    auto key = sortKey(t);
    keyed.emplace_back(std::move(key), std::move(t));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  texts.clear();
  for (auto& [key, text] : keyed) texts.push_back(std::move(text));
  return texts;
}

std::string signatureOf(const std::vector<std::string>& texts) {
  std::string joined;
  for (const auto& t : sortForSignature(texts)) joined += t;
  return md5Hex(joined);
}

}  // namespace selvaro
