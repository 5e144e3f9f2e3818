#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/UiDiagnostics.h"
#include "platform/ui/Window.h"

namespace selvaro {

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
  if (root) stack_.push_back(std::move(root));
}

void NavigationController::init() {
  ViewController::init();
  for (auto& vc : stack_) vc->parent_ = weak_from_this();
}

void NavigationController::loadView() {
  auto root = std::make_shared<View>(Window::screenBounds());
  bar_ = std::make_shared<NavigationBar>();
  content_ = std::make_shared<View>();
  root->addSubview(bar_);
  root->addSubview(content_);
  std::weak_ptr<ViewController> weak = weak_from_this();
  bar_->backButton()->addTarget(weak, [this] { popViewControllerAnimated(true); });
  setView(root);
  for (auto& vc : stack_) vc->parent_ = weak;
  if (auto top = topViewController()) content_->addSubview(top->view());
  updateNavigationBar();
}

void NavigationController::layoutContent() {
  if (!content_) return;
  // The screens lie below the bar, or take the whole screen while it is hidden; the top screen's view fills them.
  Rect bounds = Window::screenBounds();
  double top = barHidden_ ? 0 : kBarBottom;
  content_->setFrame({0, top, bounds.width, bounds.height - top});
  if (auto shown = topViewController() ? topViewController()->viewIfLoaded() : nullptr;
      shown && shown->superview() == content_.get())
    shown->setFrame({0, 0, bounds.width, bounds.height - top});
}

void NavigationController::updateNavigationBar() {
  if (!bar_) return;
  const ViewController* previous = stack_.size() > 1 ? stack_[stack_.size() - 2].get() : nullptr;
  bar_->showItems(topViewController().get(), previous);
  bar_->setHidden(barHidden_);
  layoutContent();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool /*animated*/) {
  barHidden_ = hidden;
  if (bar_) bar_->setHidden(hidden);
  layoutContent();
}

bool NavigationController::pushViewController(std::shared_ptr<ViewController> vc, bool animated) {
  if (!vc) return false;
  transition_.flush();  // a screen popped a moment ago may be pushed again
  bool busy = std::find(stack_.begin(), stack_.end(), vc) != stack_.end() || vc->parent_.lock() ||
              vc->presenting_.lock() || vc.get() == this;
  if (busy) {
    UiDiagnostics::report("push refused: the screen is already on screen");
    return false;
  }
  auto next = stack_;
  next.push_back(std::move(vc));
  transitionTo(std::move(next), animated);
  return true;
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
  if (stack_.size() < 2) return nullptr;
  auto popped = stack_.back();
  transitionTo({stack_.begin(), stack_.end() - 1}, animated);
  return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
  if (stack_.empty()) return {};
  return popToViewController(stack_.front(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& vc, bool animated) {
  auto it = std::find(stack_.begin(), stack_.end(), vc);
  if (it == stack_.end()) return {};
  std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
  if (!popped.empty()) transitionTo({stack_.begin(), it + 1}, animated);
  return popped;
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs, bool animated) {
  std::erase(vcs, nullptr);
  transitionTo(std::move(vcs), animated);
}

void NavigationController::transitionTo(std::vector<std::shared_ptr<ViewController>> next, bool animated) {
  transition_.flush();
  auto keep = weak_from_this().lock();
  auto oldTop = topViewController();
  std::vector<std::shared_ptr<ViewController>> removed;
  for (auto& vc : stack_)
    if (std::find(next.begin(), next.end(), vc) == next.end()) removed.push_back(vc);
  stack_ = std::move(next);
  for (auto& vc : stack_) vc->parent_ = weak_from_this();
  auto newTop = topViewController();

  bool changed = oldTop != newTop;
  bool onScreen = appearance() == Appearance::Appearing || appearance() == Appearance::Appeared;
  if (changed && isViewLoaded() && newTop) newTop->view();  // viewDidLoad before any appearance call
  if (changed && onScreen) {
    if (oldTop) oldTop->sendWillDisappear(animated);
    if (newTop) newTop->sendWillAppear(animated);
  }
  if (changed && content_) {
    if (oldTop) {
      auto oldView = oldTop->viewIfLoaded();
      if (oldView && oldView->superview() == content_.get()) oldView->removeFromSuperview();
    }
    if (newTop) content_->addSubview(newTop->view());
  }
  updateNavigationBar();

  std::weak_ptr<ViewController> weakSelf = weak_from_this();
  auto finish = [weakSelf, oldTop, newTop, removed, animated, onScreen, changed] {
    if (changed && onScreen) {
      if (oldTop) oldTop->sendDidDisappear(animated);
      if (newTop) newTop->sendDidAppear(animated);
    }
    auto self = weakSelf.lock();
    for (auto& vc : removed) {
      auto* nav = static_cast<NavigationController*>(self.get());
      bool back = nav && std::find(nav->stack_.begin(), nav->stack_.end(), vc) != nav->stack_.end();
      if (!back && vc->parent_.lock() == self) vc->parent_.reset();
    }
  };
  if (animated && onScreen && changed)
    transition_.schedule(std::move(finish));
  else
    finish();
}

}  // namespace selvaro
