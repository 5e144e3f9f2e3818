#include "platform/ui/Window.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/ViewController.h"

namespace selvaro {

namespace {

// Whether a is drawn before b, so beneath it where they overlap: an ancestor of b, or in a branch that comes
// earlier among the subviews of their nearest common ancestor.
bool drawnBefore(const View* a, const View* b) {
  std::vector<const View*> pathA, pathB;
  for (const View* v = a; v; v = v->superview()) pathA.insert(pathA.begin(), v);
  for (const View* v = b; v; v = v->superview()) pathB.insert(pathB.begin(), v);
  size_t i = 0;
  while (i < pathA.size() && i < pathB.size() && pathA[i] == pathB[i]) ++i;
  if (i == pathA.size()) return i < pathB.size();  // a is b or an ancestor of it
  if (i == pathB.size() || i == 0) return false;
  for (const auto& child : pathA[i - 1]->subviews()) {
    if (child.get() == pathA[i]) return true;
    if (child.get() == pathB[i]) return false;
  }
  return false;
}

// A touch at a point of area's belongs to it when the view hit there is area, inside it, or drawn beneath it.
bool reaches(const View* hit, const View* area) { return hit && (hit->isDescendantOf(area) || drawnBefore(hit, area)); }

// Where a finger tries a rectangle: the centre first, then near each edge and between.
std::vector<Point> samples(Rect r) {
  auto along = [](double start, double length) {
    double edge = std::min(0.5, length / 4);
    return std::vector<double>{start + length / 2, start + edge, start + length - edge, start + length / 4,
                               start + length * 3 / 4};
  };
  std::vector<Point> points;
  for (double y : along(r.y, r.height))
    for (double x : along(r.x, r.width)) points.push_back({x, y});
  return points;
}

}  // namespace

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

size_t Window::indexBelowOverlays() const {
  for (size_t i = 0; i < subviews().size(); ++i)
    if (subviews()[i]->isModalOverlay() || subviews()[i] == keyboard_) return i;
  return subviews().size();
}

void Window::pushPresented(std::shared_ptr<ViewController> vc) {
  // A screen presented while a field edits comes up beneath the keyboard, as the keyboard stays over the app.
  insertSubview(vc->view(), indexBelowOverlays());
  presented_.push_back(std::move(vc));
}

void Window::showKeyboard() {
  if (keyboard_ && keyboard_->superview() == this) return;
  if (!keyboard_) keyboard_ = std::make_shared<KeyboardView>();
  keyboard_->setFrame(Keyboard::frameWhen(true));
  insertSubview(keyboard_, indexBelowOverlays());
}

void Window::hideKeyboard() {
  if (!keyboard_) return;
  auto keyboard = std::move(keyboard_);
  keyboard->removeFromSuperview();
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

const View* Window::areaOf(const View& view) const {
  const View* area = &view;
  while (area != this && area->superview() && !hasArea(area->frame())) area = area->superview();
  return area;
}

bool Window::backgrounded() const {
  auto& app = Application::shared();
  return app.state() == Application::State::Background && app.keyWindow().get() == this;
}

std::optional<Rect> Window::shownArea(const View& view) const {
  if (!view.isDescendantOf(this) || !view.visible()) return std::nullopt;
  const View* area = areaOf(view);
  // What shows of the area, carried up to the window: a touch reaches no view outside a sized view around it.
  Point origin = area->boundsOrigin();
  Rect shown{origin.x, origin.y, area->frame().width, area->frame().height};
  for (const View* v = area; v != this; v = v->superview()) {
    Point inner = v->boundsOrigin();
    shown.x += v->frame().x - inner.x;
    shown.y += v->frame().y - inner.y;
    const View* parent = v->superview();
    Rect bounds = parent->frame();
    if (hasArea(bounds))
      shown = intersection(shown, {parent->boundsOrigin().x, parent->boundsOrigin().y, bounds.width, bounds.height});
    if (!hasArea(shown)) return std::nullopt;
  }
  return shown;
}

std::optional<Window::Reach> Window::reach(View& view) {
  if (backgrounded()) return std::nullopt;
  auto shown = shownArea(view);
  if (!shown) return std::nullopt;
  const View* area = areaOf(view);
  for (Point p : samples(*shown))
    if (auto touched = touchOn(view, area, p)) return touched;
  return std::nullopt;
}

std::shared_ptr<View> Window::cover(View& view) {
  auto shown = backgrounded() ? std::nullopt : shownArea(view);
  if (!shown || reach(view)) return nullptr;
  const View* area = areaOf(view);
  for (Point p : samples(*shown))
    if (auto hit = hitTest(p); hit && !reaches(hit.get(), standsOn(view, area))) return hit;
  return nullptr;
}

const View* Window::standsOn(const View& view, const View* area) const {
  // What lies above a view spread over the whole window (an alert, a sheet nobody sized) is not beneath it.
  return area == this ? &view : area;
}

std::optional<Window::Reach> Window::touchOn(View& view, const View* area, Point p) {
  auto hit = hitTest(p);
  if (!reaches(hit.get(), standsOn(view, area))) return std::nullopt;
  if (area != &view && hit->isDescendantOf(area) && !hit->isDescendantOf(&view)) hit = view.weak_from_this().lock();
  return Reach{p, hit};
}

std::optional<Window::Reach> Window::reachAt(View& view, Point at) {
  if (backgrounded() || !view.isDescendantOf(this) || !view.visible()) return std::nullopt;
  return touchOn(view, areaOf(view), view.convertToRoot(at));
}

}  // namespace selvaro
