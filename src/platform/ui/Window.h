#pragma once
// The screen's window: the root screen, the screens presented over it (oldest first), and window-level views
// above them (alerts, HUDs). makeKeyAndVisible makes it the application's key window.

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/PendingTransition.h"
#include "platform/ui/View.h"

namespace selvaro {

class KeyboardView;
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

  // Where a finger reaches view: a point (in screen points) of what shows of it, inside the screen and inside
  // every sized view around it, where the window's hit test answers the view, a view inside it, or a view drawn
  // beneath it (a text over a button hands its touches on to the button), with the view hit there. None when a
  // person cannot touch it: covered, off the screen, hidden, beneath an alert, or the app is in the background
  // (the key window of a backgrounded app takes no touches). A view whose frame nobody sized stands on the area of
  // the nearest sized view around it, and is the one hit wherever that area is.
  struct Reach {
    Point at;
    std::shared_ptr<View> hit;
  };
  std::optional<Reach> reach(View& view);
  // A finger on view at a point of its own coordinates: that point in screen points, with the view hit there. None
  // when it lies off the screen, something else covers the view there, or the app is in the background.
  std::optional<Reach> reachAt(View& view, Point at);
  // What a finger lands on instead where view shows on the screen: the view hit there that neither is view, lies
  // inside it nor hands its touches on to it. Null when view is reached, shows nowhere, or nothing there takes
  // touches.
  std::shared_ptr<View> cover(View& view);

  // The keyboard while a field edits (Keyboard drives these): above every screen and what lies on them, beneath
  // alerts and action sheets. Null while it is down.
  void showKeyboard();
  void hideKeyboard();
  std::shared_ptr<KeyboardView> keyboardView() const { return keyboard_; }
  // The key window of an app in the background: off the screen, and no touch reaches it.
  bool backgrounded() const;

  std::string kind() const override { return "window"; }

 private:
  friend class ViewController;
  // The view whose area stands for view's: view itself, or the nearest sized view around it.
  const View* areaOf(const View& view) const;
  // What shows of view's area on the screen, in screen points; none when nothing does.
  std::optional<Rect> shownArea(const View& view) const;
  // What a touch on area must hit to count for view: inside or beneath it.
  const View* standsOn(const View& view, const View* area) const;
  // What a touch on area at p gives view: the view hit there, or view itself where it stands on that area.
  std::optional<Reach> touchOn(View& view, const View* area, Point p);
  // Where a view that goes above every screen and beneath the keyboard and alerts is inserted.
  size_t indexBelowOverlays() const;
  // Presentation bookkeeping, driven by ViewController: the view goes above every screen, below alerts.
  void pushPresented(std::shared_ptr<ViewController> vc);
  // Removes vc and every screen presented above it, with their views; returns them oldest first.
  std::vector<std::shared_ptr<ViewController>> removePresentedFrom(const ViewController* vc);

  std::shared_ptr<ViewController> root_;
  std::vector<std::shared_ptr<ViewController>> presented_;
  std::shared_ptr<KeyboardView> keyboard_;
  PendingTransition transition_;
};

}  // namespace selvaro
