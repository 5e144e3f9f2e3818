#include "platform/ui/Window.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"

namespace selvaro {

Window::Window() : View(screenBounds()) { setHidden(true); }

Window::~Window() = default;

bool Window::isKeyWindow() const { return Application::shared().keyWindow().get() == this; }

std::shared_ptr<ViewController> Window::topScreen() const { return presented_.empty() ? root_ : presented_.back(); }

bool Window::isScreenView(const View* v) const {
  if (!v) return false;
  if (root_ && root_->viewIfLoaded().get() == v) return true;
  for (auto& vc : presented_)
    if (vc->viewIfLoaded().get() == v) return true;
  return false;
}

void Window::setRootViewController(std::shared_ptr<ViewController> vc) {
  if (vc == root_) return;
  auto old = root_;
  // Appearance only matters when the root is what a person sees.
  bool shown = !hidden() && presented_.empty();
  if (old && shown) old->sendWillDisappear(false);
  if (old) {
    auto oldView = old->viewIfLoaded();
    if (oldView && oldView->superview() == this) oldView->removeFromSuperview();
  }
  root_ = vc;
  if (vc) {
    insertSubview(vc->view(), 0);
    if (shown) vc->sendWillAppear(false);
  }
  if (old && shown) old->sendDidDisappear(false);
  if (vc && shown) vc->sendDidAppear(false);
}

void Window::makeKeyAndVisible() {
  auto self = std::static_pointer_cast<Window>(shared_from_this());
  Application::shared().setKeyWindow(self);
  if (!hidden()) return;
  setHidden(false);
  if (root_ && presented_.empty()) {
    root_->sendWillAppear(false);
    root_->sendDidAppear(false);
  }
}

void Window::pushPresented(std::shared_ptr<ViewController> vc) {
  size_t index = subviews().size();
  for (size_t i = 0; i < subviews().size(); ++i)
    if (subviews()[i]->isModalOverlay()) {
      index = i;
      break;
    }
  insertSubview(vc->view(), index);
  presented_.push_back(std::move(vc));
}

std::vector<std::shared_ptr<ViewController>> Window::removePresentedFrom(const ViewController* vc) {
  auto it = std::find_if(presented_.begin(), presented_.end(), [vc](const auto& p) { return p.get() == vc; });
  std::vector<std::shared_ptr<ViewController>> removed(it, presented_.end());
  presented_.erase(it, presented_.end());
  for (auto& r : removed) {
    auto v = r->viewIfLoaded();
    if (v && v->superview() == this) v->removeFromSuperview();
  }
  return removed;
}

}  // namespace selvaro
