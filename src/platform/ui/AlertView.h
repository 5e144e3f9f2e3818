#pragma once
// The platform's alert: a title, a message and buttons (the cancel button first, at index 0, then the others).
// Shown above everything on the key window, newest on top; it takes every touch while shown. Pressing a
// button dismisses it, then tells the delegate, then runs the completion.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace selvaro {

class AlertView;

class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  virtual void alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) = 0;
};

class AlertView : public View {
 public:
  AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
            std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles = {});
  static std::shared_ptr<AlertView> create(std::string title, std::string message,
                                           std::weak_ptr<AlertViewDelegate> delegate, std::string cancelButtonTitle,
                                           std::vector<std::string> otherButtonTitles = {}) {
    return std::make_shared<AlertView>(std::move(title), std::move(message), std::move(delegate),
                                       std::move(cancelButtonTitle), std::move(otherButtonTitles));
  }

  const std::string& title() const { return title_; }
  void setTitle(std::string t);
  const std::string& message() const { return message_; }
  void setMessage(std::string m);
  // Returns the new button's index.
  int addButtonWithTitle(std::string title);
  int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
  // "" when out of range.
  std::string buttonTitleAtIndex(int index) const;
  // -1 when there is no cancel button.
  int cancelButtonIndex() const { return cancelIndex_; }
  void setDelegate(std::weak_ptr<AlertViewDelegate> d) { delegate_ = std::move(d); }
  // Runs after the delegate, with the pressed button's index.
  void setCompletion(std::function<void(int buttonIndex)> c) { completion_ = std::move(c); }

  // On the key window, above everything; false when there is no key window.
  bool show();
  bool showing() const { return superview() != nullptr; }
  // False when not showing or out of range.
  bool pressButton(int index);
  bool pressButtonWithTitle(const std::string& title);
  // Takes it away without a button press: no delegate call, no completion.
  void dismiss() { removeFromSuperview(); }

  std::string kind() const override { return "alert"; }
  std::string renderLine() const override { return "(alert)"; }
  bool isModalOverlay() const override { return true; }

 private:
  void rebuild();
  std::string title_;
  std::string message_;
  std::vector<std::string> buttons_;
  int cancelIndex_ = -1;
  std::weak_ptr<AlertViewDelegate> delegate_;
  std::function<void(int)> completion_;
};

}  // namespace selvaro
