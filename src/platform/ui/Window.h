#pragma once
// The screen's window: the root screen, the screens presented over it (oldest first), and window-level views
// above them (alerts, HUDs). makeKeyAndVisible makes it the application's key window.

#include <memory>
#include <vector>

#include "platform/ui/PendingTransition.h"
#include "platform/ui/View.h"

namespace selvaro {

class ViewController;

class Window : public View {
 public:
  // Screen-sized and hidden until makeKeyAndVisible.
  Window();
  ~Window() override;
  // The phone screen in points.
  static Rect screenBounds() { return {0, 0, 375, 667}; }

  // Replacing the root of a visible window makes the old root disappear and the new one appear.
  void setRootViewController(std::shared_ptr<ViewController> vc);
  std::shared_ptr<ViewController> rootViewController() const { return root_; }
  void makeKeyAndVisible();
  bool isKeyWindow() const;

  // Screens presented over the root, oldest first.
  const std::vector<std::shared_ptr<ViewController>>& presentedViewControllers() const { return presented_; }
  // The screen a person sees: the newest presented one, else the root (a container, not its child).
  std::shared_ptr<ViewController> topScreen() const;
  // Whether the view is the root view of the root screen or of a presented one.
  bool isScreenView(const View* v) const;

  std::string kind() const override { return "window"; }

 private:
  friend class ViewController;
  // Presentation bookkeeping, driven by ViewController: the view goes above every screen, below alerts.
  void pushPresented(std::shared_ptr<ViewController> vc);
  // Removes vc and every screen presented above it, with their views; returns them oldest first.
  std::vector<std::shared_ptr<ViewController>> removePresentedFrom(const ViewController* vc);

  std::shared_ptr<ViewController> root_;
  std::vector<std::shared_ptr<ViewController>> presented_;
  PendingTransition transition_;
};

}  // namespace selvaro
