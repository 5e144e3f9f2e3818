#pragma once
// A screen: owns a view tree built in viewDidLoad, gets the lifecycle calls in the phone platform's order on
// push, pop, present and dismiss, and presents or dismisses other screens. Owned by shared_ptr; created in two
// phases (create<T>: construct, then init()) so that init and viewDidLoad may call overrides and hand out
// weak_from_this().

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace selvaro {

class Button;
class NavigationController;
class Window;

class ViewController : public std::enable_shared_from_this<ViewController> {
 public:
  // Where the screen is in its appearance cycle; the calls below only fire on a real change.
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

  ViewController() = default;
  virtual ~ViewController();
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  template <class T, class... Args>
  static std::shared_ptr<T> create(Args&&... args) {
    auto vc = std::make_shared<T>(std::forward<Args>(args)...);
    vc->init();
    return vc;
  }
  // Second phase of creation, once a shared_ptr owns the screen. Overrides call the base first.
  virtual void init() {}

  // Loads on first use: loadView, then viewDidLoad, once.
  std::shared_ptr<View> view();
  std::shared_ptr<View> viewIfLoaded() const { return view_; }
  bool isViewLoaded() const { return view_ != nullptr; }
  // For loadView overrides.
  void setView(std::shared_ptr<View> v) { view_ = std::move(v); }

  virtual void loadView();  // a plain screen-sized view
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  Appearance appearance() const { return appearance_; }

  const std::string& title() const { return title_; }
  void setTitle(std::string t);

  // The navigation item: what the navigation bar shows while this screen is on top.
  // The back button of the next screen shows backTitle when set, else this screen's title, else "返回".
  const std::optional<std::string>& backTitle() const { return backTitle_; }
  void setBackTitle(std::string t);
  std::shared_ptr<Button> leftBarButton() const { return leftBarButton_; }
  void setLeftBarButton(std::shared_ptr<Button> b);  // replaces the back button
  std::shared_ptr<Button> rightBarButton() const { return rightBarButton_; }
  void setRightBarButton(std::shared_ptr<Button> b);
  bool hidesBackButton() const { return hidesBackButton_; }
  void setHidesBackButton(bool h);
  // A control the screen draws as its own way back where the navigation bar is hidden (a custom top bar's
  // "返回"): what a person presses to go back, so the shell's `back` presses it too. Held weakly.
  std::shared_ptr<View> backControl() const { return backControl_.lock(); }
  void setBackControl(const std::shared_ptr<View>& control) { backControl_ = control; }
  // What a person does to end the editing of the screen's fields and stay on it (a tap on the raised form, a
  // scroll of the form), so the shell can say it while editing keeps the way back out of reach. Held weakly.
  struct EditingEnd {
    enum class Gesture { Tap, Scroll };
    std::shared_ptr<View> view;  // null when the screen names none
    Gesture gesture = Gesture::Tap;
  };
  EditingEnd editingEnd() const { return {editingEndView_.lock(), editingEndGesture_}; }
  void setEditingEnd(const std::shared_ptr<View>& view, EditingEnd::Gesture gesture) {
    editingEndView_ = view;
    editingEndGesture_ = gesture;
  }

  // The nearest navigation controller above this screen, if any.
  std::shared_ptr<NavigationController> navigationController() const;
  std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }

  // Shows vc over everything of this screen's window; the screen presenting is this one's outermost container.
  // Refused (false, nothing shown, completion never runs) when that container already presents a screen, or
  // is not in a window, or vc is already on screen. The completion runs on the loop after the transition.
  bool presentViewController(std::shared_ptr<ViewController> vc, bool animated,
                             std::function<void()> completion = nullptr);
  // Dismisses what this screen (or its container) presents; when it presents nothing, this screen itself.
  // False when there is nothing to dismiss. The completion runs on the loop after the transition.
  bool dismissViewControllerAnimated(bool animated, std::function<void()> completion = nullptr);
  // The screen presented by this one or by its container.
  std::shared_ptr<ViewController> presentedViewController() const;
  // The screen that presented this one or its container.
  std::shared_ptr<ViewController> presentingViewController() const;

  // For containers: the child whose appearance follows this screen's (a navigation stack's top).
  virtual std::shared_ptr<ViewController> childForAppearance() const { return nullptr; }

  template <class T>
  std::shared_ptr<T> selfAs() {
    return std::dynamic_pointer_cast<T>(weak_from_this().lock());
  }

 private:
  friend class NavigationController;
  friend class Window;

  // Lifecycle delivery: forwards to childForAppearance, skips calls that would not change the state.
  void sendWillAppear(bool animated);
  void sendDidAppear(bool animated);
  void sendWillDisappear(bool animated);
  void sendDidDisappear(bool animated);
  // This screen's outermost container (itself when it has no parent): the one that presents and is presented.
  std::shared_ptr<ViewController> presentationContext();
  std::shared_ptr<Window> window() const;
  void navigationItemChanged();

  std::shared_ptr<View> view_;
  bool loading_ = false;
  Appearance appearance_ = Appearance::Disappeared;
  std::string title_;
  std::optional<std::string> backTitle_;
  std::shared_ptr<Button> leftBarButton_;
  std::shared_ptr<Button> rightBarButton_;
  bool hidesBackButton_ = false;
  std::weak_ptr<View> backControl_;
  std::weak_ptr<View> editingEndView_;
  EditingEnd::Gesture editingEndGesture_ = EditingEnd::Gesture::Tap;
  std::weak_ptr<ViewController> parent_;
  std::shared_ptr<ViewController> presented_;
  std::weak_ptr<ViewController> presenting_;
  bool beingDismissed_ = false;
};

}  // namespace selvaro
