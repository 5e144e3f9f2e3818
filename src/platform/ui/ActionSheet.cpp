#include "platform/ui/ActionSheet.h"

#include <iostream>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace selvaro {

ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate, std::string cancelButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : View(Rect{0, Window::screenBounds().height - 200, Window::screenBounds().width, 200}),
      title_(std::move(title)),
      buttons_(std::move(otherButtonTitles)),
      delegate_(std::move(delegate)) {
  if (!cancelButtonTitle.empty()) {
    cancelIndex_ = numberOfButtons();
    buttons_.push_back(std::move(cancelButtonTitle));
  }
}

std::string ActionSheet::buttonTitleAtIndex(int index) const {
  return index >= 0 && index < numberOfButtons() ? buttons_[static_cast<size_t>(index)] : "";
}

void ActionSheet::rebuild() {
  for (auto& v : std::vector<std::shared_ptr<View>>(subviews())) v->removeFromSuperview();
  if (!title_.empty()) addSubview(std::make_shared<Label>(title_));
  for (int i = 0; i < numberOfButtons(); ++i) {
    auto button = std::make_shared<Button>(buttons_[static_cast<size_t>(i)]);
    // The button's target is the sheet: a button kept by someone after the sheet is gone does nothing.
    button->addTarget(weak_from_this(), [this, i] { pressButton(i); });
    addSubview(button);
  }
}

bool ActionSheet::showInView(const View* view) {
  std::shared_ptr<Window> window;
  for (const View* v = view; v; v = v->superview()) {
    if (auto* w = dynamic_cast<const Window*>(v)) {
      window = std::static_pointer_cast<Window>(const_cast<Window*>(w)->shared_from_this());
      break;
    }
  }
  if (!window) window = Application::shared().keyWindow();
  if (!window) {
    std::cerr << "[ui] action sheet not shown: there is no window\n";
    return false;
  }
  rebuild();
  window->addSubview(shared_from_this());
  return true;
}

bool ActionSheet::pressButton(int index) {
  if (!showing() || index < 0 || index >= numberOfButtons()) return false;
  auto keep = shared_from_this();
  removeFromSuperview();
  if (auto delegate = delegate_.lock()) delegate->actionSheetClickedButtonAtIndex(*this, index);
  if (completion_) {
    auto completion = completion_;
    completion(index);
  }
  return true;
}

bool ActionSheet::pressButtonWithTitle(const std::string& title) {
  for (int i = 0; i < numberOfButtons(); ++i)
    if (buttons_[static_cast<size_t>(i)] == title) return pressButton(i);
  return false;
}

}  // namespace selvaro
