#pragma once
// A stack of screens under a navigation bar. Only the top screen's view is on screen: it fills the screen below
// the bar, or the whole screen while the bar is hidden. Animated pushes and pops
// finish (the "did" lifecycle calls) on the next loop turn; others, and any change while the stack is not on
// screen, finish at once.

#include <memory>
#include <vector>

#include "platform/ui/PendingTransition.h"
#include "platform/ui/ViewController.h"

namespace selvaro {

class NavigationBar;

class NavigationController : public ViewController {
 public:
  explicit NavigationController(std::shared_ptr<ViewController> root);
  // Adopts the root screen; subclasses overriding init call this first.
  void init() override;

  // A screen already in a stack or presented is refused (false).
  bool pushViewController(std::shared_ptr<ViewController> vc, bool animated);
  // The popped screen; null when only the root is left.
  std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
  // The popped screens, bottom first.
  std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
  std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& vc,
                                                                   bool animated);
  // Replaces the whole stack; only the old and the new top get lifecycle calls.
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs, bool animated);
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  std::shared_ptr<ViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }

  bool navigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);
  // Null until the view is loaded.
  std::shared_ptr<NavigationBar> navigationBar() const { return bar_; }
  bool interactivePopGestureEnabled() const { return popGesture_; }
  void setInteractivePopGestureEnabled(bool e) { popGesture_ = e; }

  // Shows the top screen's bar items; screens call it when their navigation item changes.
  void updateNavigationBar();

  void loadView() override;
  std::shared_ptr<ViewController> childForAppearance() const override { return topViewController(); }

 private:
  // Where the status bar and the bar end.
  static constexpr double kBarBottom = 64;

  void layoutContent();
  void transitionTo(std::vector<std::shared_ptr<ViewController>> next, bool animated);

  std::vector<std::shared_ptr<ViewController>> stack_;
  std::shared_ptr<NavigationBar> bar_;
  std::shared_ptr<View> content_;
  bool barHidden_ = false;
  bool popGesture_ = true;
  PendingTransition transition_;
};

}  // namespace selvaro
