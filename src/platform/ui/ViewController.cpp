/*
 * Builds a screen's view once on first use, relays the four appearance callbacks down a chain of
 * containers, and presents or dismisses screens over a window. view() runs loadView and then
 * viewDidLoad a single time. Each send* call moves the appearance state one step and passes the
 * same step to childForAppearance. Presentation always starts from the outermost container reached
 * through parent_. presentViewController links presented_ and presenting_ and hands the screen to
 * the window; dismissal unlinks them. Either one finishes at once or in a step the window's
 * transition runs later. The title and bar-button setters ask the nearest navigation controller to
 * redraw its bar.
 */
#include "platform/ui/ViewController.h"

#include "platform/loop/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiDiagnostics.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {
void warn(const std::string& message) { UiDiagnostics::report(message); }
}  // namespace

ViewController::~ViewController() = default;

std::shared_ptr<View> ViewController::view() {
  // A call made from inside loadView gets whatever view_ holds so far, possibly null, and does not
  // start a second load.
  if (view_ || loading_) return view_;
  loading_ = true;
  // A strong reference keeps the screen alive if an override drops the last outside owner during
  // loading; it is null when no shared_ptr owns the screen.
  auto keep = weak_from_this().lock();
  loadView();
  // An override that sets no view still gets a screen-sized one, so view() returns a view once
  // loading ends.
  if (!view_) view_ = std::make_shared<View>(Window::screenBounds());
  // loading_ is cleared before viewDidLoad, so viewDidLoad can call view() and gets the loaded
  // view.
  loading_ = false;
  viewDidLoad();
  return view_;
}

void ViewController::loadView() { view_ = std::make_shared<View>(Window::screenBounds()); }

void ViewController::setTitle(std::string t) {
  title_ = std::move(t);
  navigationItemChanged();
}

void ViewController::setBackTitle(std::string t) {
  backTitle_ = std::move(t);
  navigationItemChanged();
}

void ViewController::setLeftBarButton(std::shared_ptr<Button> b) {
  // The old button leaves its superview only when a different button replaces it; setting the same
  // button again leaves it where it is.
  if (leftBarButton_ && leftBarButton_ != b) leftBarButton_->removeFromSuperview();
  leftBarButton_ = std::move(b);
  navigationItemChanged();
}

void ViewController::setRightBarButton(std::shared_ptr<Button> b) {
  if (rightBarButton_ && rightBarButton_ != b) rightBarButton_->removeFromSuperview();
  rightBarButton_ = std::move(b);
  navigationItemChanged();
}

void ViewController::setHidesBackButton(bool h) {
  hidesBackButton_ = h;
  navigationItemChanged();
}

void ViewController::navigationItemChanged() {
  // Outside a navigation controller the change is only stored, to be read when a bar is next
  // built.
  if (auto nav = navigationController()) nav->updateNavigationBar();
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
  // The search starts at the parent, so a navigation controller is never its own result; the
  // nearest matching ancestor wins.
  for (auto p = parent_.lock(); p; p = p->parent_.lock())
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
  return nullptr;
}

// ---- lifecycle delivery

void ViewController::sendWillAppear(bool animated) {
  // A screen already appearing or appeared gets no second willAppear, and its child is not told
  // again.
  if (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared) return;
  auto keep = weak_from_this().lock();
  // The view is loaded before viewWillAppear so the callback can use it.
  view();
  appearance_ = Appearance::Appearing;
  viewWillAppear(animated);
  if (auto child = childForAppearance()) child->sendWillAppear(animated);
}

void ViewController::sendDidAppear(bool animated) {
  // didAppear is delivered only straight after willAppear; in any other state the call and its
  // forwarding to the child are skipped.
  if (appearance_ != Appearance::Appearing) return;
  auto keep = weak_from_this().lock();
  appearance_ = Appearance::Appeared;
  viewDidAppear(animated);
  if (auto child = childForAppearance()) child->sendDidAppear(animated);
}

void ViewController::sendWillDisappear(bool animated) {
  if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) return;
  auto keep = weak_from_this().lock();
  appearance_ = Appearance::Disappearing;
  viewWillDisappear(animated);
  if (auto child = childForAppearance()) child->sendWillDisappear(animated);
}

void ViewController::sendDidDisappear(bool animated) {
  // As with didAppear, only a screen that was told it will disappear is told it did.
  if (appearance_ != Appearance::Disappearing) return;
  auto keep = weak_from_this().lock();
  appearance_ = Appearance::Disappeared;
  viewDidDisappear(animated);
  if (auto child = childForAppearance()) child->sendDidDisappear(animated);
}

// ---- presentation

std::shared_ptr<ViewController> ViewController::presentationContext() {
  // For a screen with no parent the result is the screen itself. It is null only when no
  // shared_ptr owns the screen.
  auto ctx = weak_from_this().lock();
  while (ctx) {
    auto parent = ctx->parent_.lock();
    if (!parent) break;
    ctx = parent;
  }
  return ctx;
}

std::shared_ptr<Window> ViewController::window() const {
  // The search climbs superviews from the root view; the result is null when the view is not
  // loaded or not inside a Window.
  for (View* v = view_.get(); v; v = v->superview())
    if (auto* w = dynamic_cast<Window*>(v)) return std::static_pointer_cast<Window>(w->shared_from_this());
  return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
  auto ctx = const_cast<ViewController*>(this)->presentationContext();
  return ctx ? ctx->presented_ : nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
  auto ctx = const_cast<ViewController*>(this)->presentationContext();
  return ctx ? ctx->presenting_.lock() : nullptr;
}

bool ViewController::presentViewController(std::shared_ptr<ViewController> vc, bool animated,
                                           std::function<void()> completion) {
  auto ctx = presentationContext();
  if (!ctx || !vc) return false;
  if (ctx->presented_) {
    warn("presentation refused: \"" + ctx->title() + "\" already presents a screen");
    return false;
  }
  // Refused when vc is the presenting container itself, is a child of another screen, or already
  // presents or is presented.
  if (vc == ctx || vc->parent_.lock() || vc->presenting_.lock() || vc->presented_) {
    warn("presentation refused: the screen is already on screen");
    return false;
  }
  auto window = ctx->window();
  if (!window) {
    warn("presentation refused: the presenting screen is not in a window");
    return false;
  }
  // A transition still waiting is run now, so the previous presentation or dismissal finishes
  // before the links change.
  window->transition_.flush();

  ctx->presented_ = vc;
  vc->presenting_ = ctx;
  vc->view();
  // topScreen is read before pushPresented, so it is the screen about to be covered. With root A
  // shown, presenting B sends A willDisappear, then B willAppear, B didAppear and A didDisappear.
  auto covered = window->topScreen();
  if (covered) covered->sendWillDisappear(animated);
  vc->sendWillAppear(animated);
  window->pushPresented(vc);

  // Presenting finishes with the new screen's didAppear before the covered one's didDisappear, as on the phone.
  auto finish = [covered, vc, animated, completion = std::move(completion)] {
    vc->sendDidAppear(animated);
    if (covered) covered->sendDidDisappear(animated);
    if (completion) RunLoop::main().post(completion);
  };
  // Unanimated, the finishing step runs before this returns; the completion is still only posted.
  if (animated)
    window->transition_.schedule(std::move(finish));
  else
    finish();
  return true;
}

bool ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
  auto ctx = presentationContext();
  if (!ctx) return false;
  std::shared_ptr<ViewController> target, presenter;
  // If A presents B and B presents C, dismissing from B removes C, and dismissing from C removes C
  // itself.
  if (ctx->presented_) {
    target = ctx->presented_;
    presenter = ctx;
  } else if (auto p = ctx->presenting_.lock()) {
    target = ctx;
    presenter = p;
  } else {
    warn("dismiss ignored: \"" + ctx->title() + "\" neither presents nor is presented");
    return false;
  }
  // A second dismissal of the same screen while the first is still pending is refused.
  if (target->beingDismissed_) return false;

  auto window = target->window();
  if (window) window->transition_.flush();
  target->beingDismissed_ = true;
  std::vector<std::shared_ptr<ViewController>> removed;
  // The last screen the window returns is treated as the top one. Without a window, or when
  // nothing is returned, only target is handled.
  if (window) removed = window->removePresentedFrom(target.get());
  if (removed.empty()) removed.push_back(target);
  // Only the screen a person sees disappears; screens between it and the presenter were covered already.
  auto top = removed.back();
  top->sendWillDisappear(animated);
  presenter->sendWillAppear(animated);

  auto finish = [presenter, target, top, removed, animated, completion = std::move(completion)] {
    presenter->sendDidAppear(animated);
    top->sendDidDisappear(animated);
    // Each removed screen is unlinked so it can be presented again.
    for (auto& vc : removed) {
      vc->presenting_.reset();
      vc->presented_.reset();
      vc->beingDismissed_ = false;
    }
    // presented_ is cleared only while it still points at target.
    if (presenter->presented_ == target) presenter->presented_.reset();
    if (completion) RunLoop::main().post(completion);
  };
  // Without a window there is no transition to wait for, so an animated dismissal finishes at
  // once.
  if (animated && window)
    window->transition_.schedule(std::move(finish));
  else
    finish();
  return true;
}

}  // namespace selvaro
