#include "platform/ui/AlertView.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiDiagnostics.h"

namespace selvaro {

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
                     std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : View(Rect{27.5, 200, 320, 180}),
      title_(std::move(title)),
      message_(std::move(message)),
      delegate_(std::move(delegate)) {
  if (!cancelButtonTitle.empty()) {
    cancelIndex_ = 0;
    buttons_.push_back(std::move(cancelButtonTitle));
  }
  for (auto& t : otherButtonTitles) buttons_.push_back(std::move(t));
}

void AlertView::setTitle(std::string t) {
  title_ = std::move(t);
  if (showing()) rebuild();
}

void AlertView::setMessage(std::string m) {
  message_ = std::move(m);
  if (showing()) rebuild();
}

int AlertView::addButtonWithTitle(std::string title) {
  buttons_.push_back(std::move(title));
  if (showing()) rebuild();
  return numberOfButtons() - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
  return index >= 0 && index < numberOfButtons() ? buttons_[static_cast<size_t>(index)] : "";
}

void AlertView::rebuild() {
  for (auto& v : std::vector<std::shared_ptr<View>>(subviews())) v->removeFromSuperview();
  if (!title_.empty()) addSubview(std::make_shared<Label>(title_));
  if (!message_.empty()) addSubview(std::make_shared<Label>(message_));
  for (int i = 0; i < numberOfButtons(); ++i) {
    auto button = std::make_shared<Button>(buttons_[static_cast<size_t>(i)]);
    // The button's target is the alert: a button kept by someone after the alert is gone does nothing.
    button->addTarget(weak_from_this(), [this, i] { pressButton(i); });
    addSubview(button);
  }
}

bool AlertView::show() {
  auto window = Application::shared().keyWindow();
  if (!window) {
    UiDiagnostics::report("alert \"" + title_ + "\" not shown: there is no key window");
    return false;
  }
  rebuild();
  window->addSubview(shared_from_this());
  return true;
}

bool AlertView::pressButton(int index) {
  if (!showing() || index < 0 || index >= numberOfButtons()) return false;
  auto keep = shared_from_this();
  removeFromSuperview();
  if (auto delegate = delegate_.lock()) delegate->alertViewClickedButtonAtIndex(*this, index);
  if (completion_) {
    auto completion = completion_;
    completion(index);
  }
  return true;
}

bool AlertView::pressButtonWithTitle(const std::string& title) {
  for (int i = 0; i < numberOfButtons(); ++i)
    if (buttons_[static_cast<size_t>(i)] == title) return pressButton(i);
  return false;
}

}  // namespace selvaro
