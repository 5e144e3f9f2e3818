#pragma once
// A read-only text on screen.

#include <string>

#include "platform/ui/View.h"

namespace selvaro {

enum class TextAlignment { Left, Center, Right };

class Label : public View {
 public:
  // Like the platform's label, it takes no touches until told to (for a tap action on it).
  Label() { setUserInteractionEnabled(false); }
  explicit Label(std::string text) : Label() { text_ = std::move(text); }

  const std::string& text() const { return text_; }
  void setText(std::string t) { text_ = std::move(t); }
  double fontSize() const { return fontSize_; }
  void setFontSize(double s) { fontSize_ = s; }
  const std::string& textColor() const { return textColor_; }
  void setTextColor(std::string c) { textColor_ = std::move(c); }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; }
  // 0 means as many as the text needs.
  int numberOfLines() const { return lines_; }
  void setNumberOfLines(int n) { lines_ = n; }

  std::string displayText() const override { return text_; }
  std::string kind() const override { return "label"; }
  std::string renderLine() const override;

 private:
  std::string text_;
  double fontSize_ = 17;
  std::string textColor_ = "#000000";
  TextAlignment alignment_ = TextAlignment::Left;
  int lines_ = 1;
};

}  // namespace selvaro
