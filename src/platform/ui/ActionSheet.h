#pragma once
// The platform's action sheet: an optional title, buttons, and a cancel button listed last. Shown above the
// screen on the key window, newest on top; like an alert it takes every touch while shown. Pressing a button
// dismisses it, then tells the delegate the button's index (the other buttons from 0 in the order given, the
// cancel button after them).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace selvaro {

class ActionSheet;

class ActionSheetDelegate {
 public:
  virtual ~ActionSheetDelegate() = default;
  virtual void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) = 0;
};

class ActionSheet : public View {
 public:
  ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate, std::string cancelButtonTitle,
              std::vector<std::string> otherButtonTitles = {});
  static std::shared_ptr<ActionSheet> create(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                                             std::string cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles = {}) {
    return std::make_shared<ActionSheet>(std::move(title), std::move(delegate), std::move(cancelButtonTitle),
                                         std::move(otherButtonTitles));
  }

  const std::string& title() const { return title_; }
  int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
  // "" when out of range.
  std::string buttonTitleAtIndex(int index) const;
  // -1 when there is no cancel button.
  int cancelButtonIndex() const { return cancelIndex_; }
  void setDelegate(std::weak_ptr<ActionSheetDelegate> d) { delegate_ = std::move(d); }
  // Runs after the delegate, with the pressed button's index.
  void setCompletion(std::function<void(int buttonIndex)> c) { completion_ = std::move(c); }

  // Shown on the window that holds view (the platform's showInView:), else on the key window; false when
  // there is no window to show it on.
  bool showInView(const View* view);
  bool showing() const { return superview() != nullptr; }
  // False when not showing or out of range.
  bool pressButton(int index);
  bool pressButtonWithTitle(const std::string& title);
  // Takes it away without a button press: no delegate call, no completion.
  void dismiss() { removeFromSuperview(); }

  std::string kind() const override { return "sheet"; }
  std::string renderLine() const override { return "(action sheet)"; }
  bool isModalOverlay() const override { return true; }

 private:
  void rebuild();
  std::string title_;
  std::vector<std::string> buttons_;
  int cancelIndex_ = -1;
  std::weak_ptr<ActionSheetDelegate> delegate_;
  std::function<void(int)> completion_;
};

}  // namespace selvaro
