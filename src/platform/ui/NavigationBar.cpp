#include "platform/ui/NavigationBar.h"

#include <vector>

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace selvaro {

NavigationBar::NavigationBar()
    : View(Rect{0, 20, Window::screenBounds().width, 44}), back_(std::make_shared<Button>()) {
  back_->setAccessibilityName("back");
}

void NavigationBar::showItems(const ViewController* top, const ViewController* previous) {
  for (auto& item : std::vector<std::shared_ptr<View>>(subviews())) item->removeFromSuperview();
  if (!top) return;
  if (auto left = top->leftBarButton()) {
    addSubview(left);
  } else if (previous && !top->hidesBackButton()) {
    std::string title = previous->backTitle().value_or(previous->title());
    if (!previous->backTitle() && title.empty()) title = "返回";
    back_->setTitle(title);
    addSubview(back_);
  }
  if (auto right = top->rightBarButton()) addSubview(right);
}

}  // namespace selvaro
