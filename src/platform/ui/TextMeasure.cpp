#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace selvaro {

namespace {

bool isWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Code points of a UTF-8 text; a malformed byte counts as one narrow character.
std::vector<char32_t> decode(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    bool ok = n > 0 && i + n <= s.size();
    for (size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

struct Layout {
  int lines = 0;
  double widest = 0;
};

// Lays one paragraph (no line breaks inside) into lines of at most width.
void layParagraph(const std::vector<char32_t>& text, const Font& font, double width, Layout& out) {
  double current = 0;
  bool lineOpen = false;
  auto newLine = [&] {
    out.widest = std::max(out.widest, current);
    ++out.lines;
    current = 0;
    lineOpen = false;
  };
  // A word that does not fit even on a line of its own breaks between characters.
  auto placeCharacters = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      double a = TextMeasure::advance(text[i], font);
      if (lineOpen && current + a > width) newLine();
      current += a;
      lineOpen = true;
    }
  };
  size_t i = 0;
  while (i < text.size()) {
    char32_t c = text[i];
    if (c == U' ') {
      // A blank that does not fit ends the line instead of starting the next one.
      double a = TextMeasure::advance(c, font);
      if (current + a > width) {
        if (lineOpen) newLine();
      } else {
        current += a;
        lineOpen = true;
      }
      ++i;
      continue;
    }
    size_t end = i + 1;
    if (!isWide(c))
      while (end < text.size() && text[end] != U' ' && !isWide(text[end])) ++end;
    double wordWidth = 0;
    for (size_t k = i; k < end; ++k) wordWidth += TextMeasure::advance(text[k], font);
    if (lineOpen && current + wordWidth > width) newLine();
    if (wordWidth > width) {
      placeCharacters(i, end);
    } else {
      current += wordWidth;
      lineOpen = true;
    }
    i = end;
  }
  newLine();
}

Layout lay(const std::string& text, const Font& font, double width) {
  Layout out;
  if (text.empty()) return out;
  auto all = decode(text);
  std::vector<char32_t> paragraph;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] == U'\n') {
      layParagraph(paragraph, font, width, out);
      paragraph.clear();
      continue;
    }
    paragraph.push_back(all[i]);
  }
  // A final line break opens no further line.
  if (!paragraph.empty() || all.back() != U'\n') layParagraph(paragraph, font, width, out);
  return out;
}

}  // namespace

double TextMeasure::advance(char32_t codePoint, const Font& font) {
  double em = isWide(codePoint) ? 1.0 : 0.5;
  return font.size * em * (font.bold ? 1.05 : 1.0);
}

Size TextMeasure::boundingSize(const std::string& text, const Font& font, double width) {
  Layout l = lay(text, font, width);
  if (l.lines == 0) return {};
  // Rounded to a millionth first, so that 13 * 1.2 * 2 lines is not 31.200000000000003 rounded up to 32.
  auto up = [](double v) { return std::ceil(std::round(v * 1e6) / 1e6); };
  return {up(l.widest), up(l.lines * lineHeight(font))};
}

int TextMeasure::lineCount(const std::string& text, const Font& font, double width) {
  return lay(text, font, width).lines;
}

}  // namespace selvaro
