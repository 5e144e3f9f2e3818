/*
 * Estimates how many lines and how many points of height a text needs, reading its UTF-8 one code
 * point at a time and wrapping before any character that would cross width. Each character's
 * advance adds to the line's x, and a newline starts a fresh line.
 */
#include "platform/ui/TextMetrics.h"

#include <cmath>

namespace selvaro {

namespace {

// One code point from UTF-8 at i (advancing i); a broken sequence counts as one narrow character.
char32_t next(const std::string& s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    // Only the lead byte is consumed, so the following byte is decoded afresh.
    if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return U'?';
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return cp;
}

double advance(char32_t cp, double fontSize) { return (cp < 0x1100 ? 0.55 : 1.0) * fontSize; }

}  // namespace

int TextMetrics::lineCount(const std::string& text, double fontSize, double width) {
  if (text.empty()) return 0;
  int lines = 1;
  double x = 0;
  for (size_t i = 0; i < text.size();) {
    char32_t cp = next(text, i);
    // A trailing "\n" still counts one more, empty line.
    if (cp == U'\n') {
      ++lines;
      x = 0;
      continue;
    }
    double w = advance(cp, fontSize);
    // x > 0 lets a character wider than width sit alone on a line. For example, at fontSize 10 and
    // width 20, "abcd" reaches 16.5 after three characters, and the fourth would reach 22, so it
    // wraps to a second line.
    if (x > 0 && x + w > width) {
      ++lines;
      x = 0;
    }
    x += w;
  }
  return lines;
}

double TextMetrics::height(const std::string& text, double fontSize, double width) {
  // Two lines at fontSize 10 give 24 points.
  return std::ceil(lineCount(text, fontSize, width) * lineHeight(fontSize));
}

}  // namespace selvaro
