#pragma once
// How much room a text takes in the system font: the stand-in for the platform's text measuring. Wide characters
// (CJK and the like) take a full em, narrow ones a little over half; lines break between characters when a word
// does not fit, and at every "\n". The numbers are ours, but stable, so layouts that depend on them are too.

#include <string>

namespace selvaro {

struct TextMetrics {
  // Lines of text needed within width; an empty text needs none. Any thread.
  static int lineCount(const std::string& text, double fontSize, double width);
  // The height of those lines, rounded up to whole points.
  static double height(const std::string& text, double fontSize, double width);
  static double lineHeight(double fontSize) { return fontSize * 1.2; }
};

}  // namespace selvaro
