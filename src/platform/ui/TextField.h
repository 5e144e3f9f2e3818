#pragma once
// A one-line text entry: text or placeholder, secure entry drawn as dots, the keyboard it asks for, and the
// first-responder focus. Taking the focus raises the keyboard and losing it lowers it again, each posted as the
// keyboard's frame change (Keyboard.h). Every change a person makes goes through the delegate's shouldChangeCharacters
// with the range counted in UTF-16 units, as the phone platform counts them, so screens can veto or react to it.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/ui/TargetActions.h"
#include "platform/ui/View.h"

namespace selvaro {

class TextField;

// A span of a text in UTF-16 code units (the platform's NSRange).
struct TextRange {
  size_t location = 0;
  size_t length = 0;
  bool operator==(const TextRange&) const = default;
};

// Every hook answers as the platform does when a delegate leaves it out: allow, do nothing.
class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField& /*field*/) { return true; }
  virtual void textFieldDidBeginEditing(TextField& /*field*/) {}
  virtual bool textFieldShouldEndEditing(TextField& /*field*/) { return true; }
  virtual void textFieldDidEndEditing(TextField& /*field*/) {}
  // replacement is UTF-8; empty for a deletion. False drops the change.
  virtual bool textFieldShouldChangeCharacters(TextField& /*field*/, TextRange /*range*/,
                                               const std::string& /*replacement*/) {
    return true;
  }
  virtual bool textFieldShouldReturn(TextField& /*field*/) { return true; }
};

enum class KeyboardType { Default, NumberPad, DecimalPad, PhonePad, EmailAddress };

class TextField : public View {
 public:
  TextField() = default;
  explicit TextField(std::string placeholder) : placeholder_(std::move(placeholder)) {}
  ~TextField() override;

  // Setting the text directly bypasses the delegate, as on the platform.
  const std::string& text() const { return text_; }
  void setText(std::string text);
  // The text's length in UTF-16 units, as the platform counts it; kept up to date, so asking costs nothing.
  size_t length() const { return units_; }
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string p) { placeholder_ = std::move(p); }
  bool secureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool s) { secure_ = s; }
  KeyboardType keyboardType() const { return keyboard_; }
  void setKeyboardType(KeyboardType k) { keyboard_ = k; }
  bool enabled() const { return enabled_; }
  // Disabling takes the focus away.
  void setEnabled(bool e);
  double fontSize() const { return fontSize_; }
  void setFontSize(double s) { fontSize_ = s; }
  const std::string& textColor() const { return textColor_; }
  void setTextColor(std::string c) { textColor_ = std::move(c); }
  const std::string& placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(std::string c) { placeholderColor_ = std::move(c); }

  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TextFieldDelegate> d) { delegate_ = std::move(d); }

  // One field holds the focus at a time. Becoming it first asks the current holder to give it up; either
  // delegate may refuse (false). Main thread.
  bool becomeFirstResponder();
  bool resignFirstResponder();
  bool isFirstResponder() const;
  // The field holding the focus, if any.
  static std::shared_ptr<TextField> firstResponder();
  // Takes the focus from a field inside root (the platform's endEditing: on a view); force skips the
  // delegate's veto. True when no field inside root keeps it.
  static bool endEditing(const View& root, bool force = true);

  // What a keystroke does: asks the delegate, then applies. The focus is not needed (the Inspector gives it).
  // Appends one character (a code point of UTF-8); false when the keyboard lacks it or the delegate refused.
  bool insertText(const std::string& character);
  // Removes the last character; false when empty or refused.
  bool deleteBackward();
  // The return key: asks the delegate.
  bool pressReturn();
  // Runs after each change a person makes to the text (a key, a deletion), once the text holds it; a text set in
  // code runs nothing. The action runs while its target lives.
  void addEditingChangedAction(std::weak_ptr<void> target, std::function<void()> action) {
    editingChanged_.add(std::move(target), std::move(action));
  }
  // An action owned by nobody else (a view's own field).
  void addEditingChangedAction(std::function<void()> action) { editingChanged_.add(std::move(action)); }
  // Whether this keyboard has a key for the character (a number pad has digits only).
  bool keyboardOffers(const std::string& character) const;

  // UTF-16 length of a UTF-8 text, as the platform counts a text's length.
  static size_t utf16Length(const std::string& utf8);

  // What a person sees: the placeholder while empty, dots for a secure text, else the text.
  std::string displayText() const override;
  std::string kind() const override { return "field"; }
  // "(field: placeholder) shown text", marked while it has the focus.
  std::string renderLine() const override;
  bool acceptsTap() const override { return enabled_; }
  // A tap gives the field the focus.
  bool tap() override;

 protected:
  void didMoveToSuperview() override;

 private:
  // Replaces the UTF-16 range with replacement when the delegate allows it.
  bool change(TextRange range, const std::string& replacement);

  std::string text_;
  size_t units_ = 0;        // utf16Length(text_)
  bool wellFormed_ = true;  // text_ is whole UTF-8 sequences, so an edit at character edges keeps units_ exact
  std::string placeholder_;
  bool secure_ = false;
  KeyboardType keyboard_ = KeyboardType::Default;
  bool enabled_ = true;
  double fontSize_ = 17;
  std::string textColor_ = "#000000";
  std::string placeholderColor_ = "#C7C7CD";
  std::weak_ptr<TextFieldDelegate> delegate_;
  TargetActions editingChanged_;
};

}  // namespace selvaro
