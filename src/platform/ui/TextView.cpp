/*
 * Lets a text field hold several lines. A Bridge is installed as the field's delegate at
 * construction and kept alive through bridge_. It turns each field delegate call into the matching
 * text-view delegate call on this view, and with no text-view delegate every should-question is
 * answered yes. pressReturn appends a line break through the same change check. renderLine draws
 * one line per line of text.
 */
#include "platform/ui/TextView.h"

#include <sstream>

namespace selvaro {

// The text field speaks to this; it hands each call on to the text view's own delegate.
class TextView::Bridge : public TextFieldDelegate {
 public:
  explicit Bridge(TextView* owner) : owner_(owner) {}
  bool textFieldShouldBeginEditing(TextField&) override {
    auto d = owner_->textViewDelegate();
    return !d || d->textViewShouldBeginEditing(*owner_);
  }
  void textFieldDidBeginEditing(TextField&) override {
    if (auto d = owner_->textViewDelegate()) d->textViewDidBeginEditing(*owner_);
  }
  bool textFieldShouldEndEditing(TextField&) override {
    auto d = owner_->textViewDelegate();
    return !d || d->textViewShouldEndEditing(*owner_);
  }
  void textFieldDidEndEditing(TextField&) override {
    if (auto d = owner_->textViewDelegate()) d->textViewDidEndEditing(*owner_);
  }
  bool textFieldShouldChangeCharacters(TextField&, TextRange range, const std::string& replacement) override {
    auto d = owner_->textViewDelegate();
    return !d || d->textViewShouldChangeText(*owner_, range, replacement);
  }

 private:
  // Set to the view whose bridge_ holds this bridge.
  TextView* owner_;
};

TextView::TextView() : bridge_(std::make_shared<Bridge>(this)) { TextField::setDelegate(bridge_); }

TextView::TextView(Rect frame) : TextView() { setFrame(frame); }

TextView::~TextView() = default;

bool TextView::pressReturn() {
  if (!enabled()) return false;
  // Keeps the view alive should the delegate drop its last owner.
  auto keep = weak_from_this().lock();
  // An insertion at the end, counted in UTF-16 units: for text "ab" the range is {2, 0}.
  if (auto d = textViewDelegate(); d && !d->textViewShouldChangeText(*this, {utf16Length(text()), 0}, "\n"))
    return false;
  setText(text() + "\n");
  return true;
}

std::string TextView::renderLine() const {
  std::string suffix;
  if (isFirstResponder()) suffix += " (editing)";
  if (!enabled()) suffix += " (disabled)";
  // Named by the word that reaches it, as a field is by its placeholder.
  const std::string head = accessibilityName().empty() ? "(text view)" : "(text view " + accessibilityName() + ")";
  if (text().empty()) return head + suffix;
  std::istringstream lines(text());
  std::string line, out;
  bool first = true;
  while (std::getline(lines, line)) {
    // For "hi\nyo" while editing: "(text view) hi (editing)", then "  yo" indented on a line of
    // its own.
    out += first ? head + " " + line + suffix : "\n  " + line;
    first = false;
  }
  return out;
}

}  // namespace selvaro
