#pragma once
// Text size measurement that gives the same answer on every machine: each character has a fixed advance (a
// wide East Asian character one em, any other half an em, a bold one 5% more), lines break at blanks when a word
// fits and anywhere otherwise, and a line is 1.2 em high. Screens use it where a height decides the layout.

#include <string>

#include "platform/ui/View.h"

namespace selvaro {

struct Font {
  double size = 17;
  bool bold = false;
  std::string family;  // "" for the system font; the advance does not depend on it
  static Font system(double size) { return {size, false, ""}; }
  static Font boldSystem(double size) { return {size, true, ""}; }
  static Font named(std::string family, double size) { return {size, false, std::move(family)}; }
};

class TextMeasure {
 public:
  // The size of text drawn in font within width (multi-line; "\n" breaks a line), rounded up to whole points.
  // An empty text is 0 x 0; a width of 0 or less puts one character on each line.
  static Size boundingSize(const std::string& text, const Font& font, double width);
  static double height(const std::string& text, const Font& font, double width) {
    return boundingSize(text, font, width).height;
  }
  // The lines the text breaks into at width.
  static int lineCount(const std::string& text, const Font& font, double width);
  // The advance of one character (a UTF-8 code point) in font.
  static double advance(char32_t codePoint, const Font& font);
  static double lineHeight(const Font& font) { return font.size * 1.2; }
};

}  // namespace selvaro
