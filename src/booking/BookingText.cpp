#include "booking/BookingText.h"

#include <array>
#include <string_view>

namespace selvaro {

namespace {

constexpr std::array<std::string_view, 4> kSpaces{" ", "\t", "\xC2\xA0", "\xE3\x80\x80"};

// The length of the white space the text starts (front) or ends (back) with, or 0.
size_t spaceAt(std::string_view text, bool front) {
  for (auto space : kSpaces) {
    if (front ? text.starts_with(space) : text.ends_with(space)) return space.size();
  }
  return 0;
}

}  // namespace

std::string trimmed(const std::string& text) {
  std::string_view view = text;
  while (size_t n = spaceAt(view, true)) view.remove_prefix(n);
  while (size_t n = spaceAt(view, false)) view.remove_suffix(n);
  return std::string(view);
}

}  // namespace selvaro
