#pragma once
// A multi-line text entry (a review, a message). It edits like a text field (focus, keystrokes through the
// delegate, the Inspector types into it) but a line break is a character it holds, and it has no placeholder of
// its own: screens that want one put it in the text and a grey colour, as they do on the phone.

#include <memory>
#include <string>

#include "platform/ui/TextField.h"

namespace selvaro {

class TextView;

// Every hook answers as the platform does when a delegate leaves it out: allow, do nothing.
class TextViewDelegate {
 public:
  virtual ~TextViewDelegate() = default;
  virtual bool textViewShouldBeginEditing(TextView& /*view*/) { return true; }
  virtual void textViewDidBeginEditing(TextView& /*view*/) {}
  virtual bool textViewShouldEndEditing(TextView& /*view*/) { return true; }
  virtual void textViewDidEndEditing(TextView& /*view*/) {}
  // replacement is UTF-8; empty for a deletion. False drops the change.
  virtual bool textViewShouldChangeText(TextView& /*view*/, TextRange /*range*/, const std::string& /*replacement*/) {
    return true;
  }
};

class TextView : public TextField {
 public:
  TextView();
  explicit TextView(Rect frame);
  ~TextView() override;

  std::shared_ptr<TextViewDelegate> textViewDelegate() const { return delegate_.lock(); }
  // Hides the text field's delegate: a text view speaks to a text-view delegate.
  void setDelegate(std::weak_ptr<TextViewDelegate> d) { delegate_ = std::move(d); }
  bool editable() const { return enabled(); }
  void setEditable(bool e) { setEnabled(e); }

  // A return key types a line break at the end (subject to the delegate). False when refused.
  bool pressReturn();

  std::string displayText() const override { return text(); }
  std::string kind() const override { return "textview"; }
  // "(text view) " and the text, one drawn line per line of text, marked while it has the focus; with an
  // accessibility name, "(text view 消息) ".
  std::string renderLine() const override;

 private:
  class Bridge;
  std::shared_ptr<Bridge> bridge_;
  std::weak_ptr<TextViewDelegate> delegate_;
};

}  // namespace selvaro
