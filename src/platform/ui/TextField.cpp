#include "platform/ui/TextField.h"

#include <vector>

#include "platform/ui/Keyboard.h"

namespace selvaro {

namespace {

// The focus of the whole process: the app shows one key window, so one holder is all the platform needs here.
std::weak_ptr<TextField>& focusHolder() {
  static std::weak_ptr<TextField> holder;
  return holder;
}

// Byte length of the UTF-8 sequence starting at s[i]; a malformed byte counts as a character of its own.
size_t sequenceLength(const std::string& s, size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  if (i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

// A code point beyond the basic plane takes two UTF-16 units.
size_t unitsOf(size_t bytes) { return bytes == 4 ? 2 : 1; }

struct Character {
  size_t byte;   // where it starts in the UTF-8 text
  size_t bytes;  // its length in bytes
  size_t unit;   // where it starts in UTF-16 units
};

std::vector<Character> characters(const std::string& s) {
  std::vector<Character> out;
  size_t unit = 0;
  for (size_t i = 0; i < s.size();) {
    size_t n = sequenceLength(s, i);
    out.push_back({i, n, unit});
    unit += unitsOf(n);
    i += n;
  }
  return out;
}

// The length in bytes of the last character of s[0, end): the longest whole sequence ending there, else the last
// byte alone, which is where a reading from the start puts that character's edge too.
size_t lastCharacterBytes(const std::string& s, size_t end) {
  for (size_t k = 4; k > 1; --k)
    if (end >= k && sequenceLength(s, end - k) == k) return k;
  return 1;
}

// The byte offset of a UTF-16 offset; one inside a surrogate pair or past the end snaps forward. Walks back from
// the end, so an edit near the end (typing, the delete key) costs what it changes, not the length of the text.
size_t byteOffset(const std::string& s, size_t totalUnits, size_t unit) {
  if (unit >= totalUnits) return s.size();
  size_t pos = s.size();
  size_t at = totalUnits;
  while (at > unit) {
    size_t n = lastCharacterBytes(s, pos);
    pos -= n;
    at -= unitsOf(n);
    if (at < unit) return pos + n;  // inside a surrogate pair
  }
  return pos;
}

bool isWellFormed(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = sequenceLength(s, i);
    if (n == 1 && static_cast<unsigned char>(s[i]) >= 0x80) return false;
    i += n;
  }
  return true;
}

// While the focus moves from one field to another the keyboard stays up: no frame change.
bool& focusMoving() {
  static bool moving = false;
  return moving;
}

// The focus is gone from the field without a successor: the keyboard goes down.
void keyboardLowered() {
  if (!focusMoving()) Keyboard::focusLost();
}

}  // namespace

TextField::~TextField() = default;

void TextField::setText(std::string text) {
  text_ = std::move(text);
  units_ = utf16Length(text_);
  wellFormed_ = isWellFormed(text_);
}

size_t TextField::utf16Length(const std::string& utf8) {
  size_t units = 0;
  for (size_t i = 0; i < utf8.size();) {
    size_t n = sequenceLength(utf8, i);
    units += unitsOf(n);
    i += n;
  }
  return units;
}

std::shared_ptr<TextField> TextField::firstResponder() { return focusHolder().lock(); }

bool TextField::isFirstResponder() const { return focusHolder().lock().get() == this; }

bool TextField::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  auto self = std::static_pointer_cast<TextField>(weak_from_this().lock());
  if (!self) return false;  // only a field owned by the view tree can hold the focus
  if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
  const auto current = firstResponder();
  if (current) {
    focusMoving() = true;
    const bool gaveUp = current->resignFirstResponder();
    focusMoving() = false;
    if (!gaveUp) return false;
  }
  focusHolder() = self;
  if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
  if (isFirstResponder()) Keyboard::focusTaken(*this, current != nullptr);
  return true;
}

bool TextField::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  auto keep = weak_from_this().lock();
  if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
  focusHolder().reset();
  if (auto d = delegate()) d->textFieldDidEndEditing(*this);
  keyboardLowered();
  return true;
}

bool TextField::endEditing(const View& root, bool force) {
  auto current = firstResponder();
  if (!current || !current->isDescendantOf(&root)) return true;
  if (current->resignFirstResponder()) return true;
  if (!force) return false;
  focusHolder().reset();
  if (auto d = current->delegate()) d->textFieldDidEndEditing(*current);
  keyboardLowered();
  return true;
}

void TextField::setEnabled(bool e) {
  enabled_ = e;
  if (!e && isFirstResponder()) {
    focusHolder().reset();
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    keyboardLowered();
  }
}

void TextField::didMoveToSuperview() {
  // A field taken off the screen cannot keep the keyboard.
  if (!superview() && isFirstResponder()) {
    focusHolder().reset();
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    keyboardLowered();
  }
}

bool TextField::keyboardOffers(const std::string& character) const {
  auto isDigit = character.size() == 1 && character[0] >= '0' && character[0] <= '9';
  switch (keyboard_) {
    case KeyboardType::NumberPad:
      return isDigit;
    case KeyboardType::DecimalPad:
      return isDigit || character == ".";
    case KeyboardType::PhonePad:
      return isDigit || character == "+" || character == "*" || character == "#" || character == " ";
    case KeyboardType::Default:
    case KeyboardType::EmailAddress:
      break;
  }
  // A control character has no key.
  return !(character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x20);
}

bool TextField::change(TextRange range, const std::string& replacement) {
  auto keep = weak_from_this().lock();  // the delegate may take the field off the screen
  if (auto d = delegate(); d && !d->textFieldShouldChangeCharacters(*this, range, replacement)) return false;
  size_t from = byteOffset(text_, units_, range.location);
  size_t to = byteOffset(text_, units_, range.location + range.length);
  if (to < from) to = from;
  size_t removed = utf16Length(text_.substr(from, to - from));
  text_.replace(from, to - from, replacement);
  if (wellFormed_ && isWellFormed(replacement)) {
    units_ = units_ - removed + utf16Length(replacement);
  } else {
    // Stray bytes may join their new neighbours into one character: count again.
    units_ = utf16Length(text_);
    wellFormed_ = isWellFormed(text_);
  }
  editingChanged_.run();
  return true;
}

bool TextField::insertText(const std::string& character) {
  if (!enabled_ || character.empty() || !keyboardOffers(character)) return false;
  return change({units_, 0}, character);
}

bool TextField::deleteBackward() {
  if (!enabled_ || text_.empty()) return false;
  size_t bytes = lastCharacterBytes(text_, text_.size());
  size_t units = unitsOf(bytes);
  return change({units_ - units, units}, "");
}

bool TextField::pressReturn() {
  auto keep = weak_from_this().lock();
  auto d = delegate();
  return !d || d->textFieldShouldReturn(*this);
}

std::string TextField::displayText() const {
  if (text_.empty()) return placeholder_;
  if (!secure_) return text_;
  std::string dots;
  for (size_t i = 0, n = characters(text_).size(); i < n; ++i) dots += "•";
  return dots;
}

std::string TextField::renderLine() const {
  std::string line = "(field";
  if (!placeholder_.empty()) line += ": " + placeholder_;
  line += ")";
  if (!text_.empty()) line += " " + displayText();
  if (isFirstResponder()) line += " (editing)";
  if (!enabled_) line += " (disabled)";
  return line;
}

bool TextField::tap() {
  if (!enabled_ || !visible() || !userInteractionEnabled()) return false;
  becomeFirstResponder();
  return true;
}

}  // namespace selvaro
