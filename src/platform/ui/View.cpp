#include "platform/ui/View.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/loop/RunLoop.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"

namespace selvaro {

View::~View() {
  // Children may outlive their parent (a screen keeps its bar buttons); they must not point at it afterwards.
  for (auto& child : subviews_) child->superview_ = nullptr;
  for (auto& weak : parts_)
    if (auto part = weak.lock(); part && part->partOf_ == this) part->partOf_ = nullptr;
  // A screen may keep a recognizer longer than the view it was on.
  for (auto& r : recognizers_) r->view_ = nullptr;
}

void View::addGestureRecognizer(std::shared_ptr<TapGestureRecognizer> recognizer) {
  if (!recognizer) return;
  if (recognizer->view_ && recognizer->view_ != this) recognizer->view_->removeGestureRecognizer(recognizer.get());
  if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) != recognizers_.end()) return;
  recognizer->view_ = this;
  recognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const TapGestureRecognizer* recognizer) {
  auto it = std::find_if(recognizers_.begin(), recognizers_.end(),
                         [recognizer](const auto& r) { return r.get() == recognizer; });
  if (it == recognizers_.end()) return;
  (*it)->view_ = nullptr;
  recognizers_.erase(it);
}

bool View::touchAt(Point location, int taps) {
  if (!visible() || !interaction_) return false;
  auto keep = weak_from_this().lock();
  const bool felt = touchesBegan_ != nullptr;
  if (felt) {
    auto handler = touchesBegan_;
    handler(location);
  }
  if (recognizeTap(location, taps)) return true;
  // A view that only feels the touch leaves the tap to the recognizers of the nearest view around it that has
  // some, as they see the touches of every view inside theirs (a tap anywhere on a screen that ends editing).
  if (felt && superview_) {
    const Point at = convertToRoot(location);
    for (View* v = superview_; v; v = v->superview_) {
      if (v->recognizers_.empty() && v->tapActions_.empty()) continue;
      auto keepAround = v->weak_from_this().lock();
      const Point origin = v->convertToRoot({0, 0});
      v->recognizeTap({at.x - origin.x, at.y - origin.y}, taps);
      break;
    }
  }
  return felt;
}

bool View::recognizeTap(Point location, int taps) {
  bool taken = false;
  // From a copy: an action may remove recognizers or release this view's owner.
  auto recognizers = recognizers_;
  for (auto& r : recognizers)
    if (r->enabled() && r->view_ == this && r->recognize(location, taps)) taken = true;
  if (taps == 1 && !tapActions_.empty()) {
    tapActions_.run();
    taken = true;
  }
  return taken;
}

bool View::isDescendantOf(const View* ancestor) const {
  for (const View* v = this; v; v = v->superview_)
    if (v == ancestor) return true;
  return false;
}

void View::addSubview(std::shared_ptr<View> child) { insertSubview(std::move(child), subviews_.size() + 1); }

void View::insertSubview(std::shared_ptr<View> child, size_t index) {
  // A view cannot contain one of its own ancestors.
  if (!child || isDescendantOf(child.get())) return;
  // A move, not a removal: a field inside keeps the focus (a table re-adding its rows).
  if (child->superview_) child->detach();
  index = std::min(index, subviews_.size());
  child->superview_ = this;
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), child);
  child->didMoveToSuperview();
}

void View::removeFromSuperview() {
  if (!superview_) return;
  auto keep = weak_from_this().lock();
  detach();
  // A field taken off the screen with the views around it cannot keep the keyboard (a screen popped or dismissed
  // while one of its fields edits).
  TextField::endEditing(*this);
}

void View::setHidden(bool h) {
  const bool leavesSight = h && !hidden_;
  hidden_ = h;
  // Nobody can see what they type into a field out of sight, so it cannot keep the keyboard (a chat hidden by the
  // tab beside it while its message is typed).
  if (leavesSight) TextField::endEditing(*this);
}

void View::detach() {
  View* parent = superview_;
  if (!parent) return;
  std::shared_ptr<View> keep;  // the parent may hold the last reference to this view
  auto& list = parent->subviews_;
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& v) { return v.get() == this; });
  if (it != list.end()) {
    keep = std::move(*it);
    list.erase(it);
  }
  superview_ = nullptr;
  didMoveToSuperview();
}

void View::bringSubviewToFront(View* child) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [child](const auto& v) { return v.get() == child; });
  if (it != subviews_.end()) std::rotate(it, it + 1, subviews_.end());
}

std::shared_ptr<View> View::hitTest(Point point) {
  if (!shownSelf() || !interaction_) return nullptr;
  Point origin = boundsOrigin();
  const bool sized = hasArea(frame_);
  if (sized && (point.x < origin.x || point.y < origin.y || point.x >= origin.x + frame_.width ||
                point.y >= origin.y + frame_.height))
    return nullptr;
  // From a copy: a table lays its rows out before it answers.
  auto children = subviews_;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    View& child = **it;
    Point inner = child.boundsOrigin();
    Point local{point.x - child.frame_.x + inner.x, point.y - child.frame_.y + inner.y};
    if (auto hit = child.hitTest(local)) return hit;
    if (child.isModalOverlay() && child.shownSelf() && child.interaction_) return *it;
  }
  return sized ? weak_from_this().lock() : nullptr;
}

Point View::convertToRoot(Point point) const {
  for (const View* v = this; v->superview_; v = v->superview_) {
    Point origin = v->boundsOrigin();
    point = {point.x - origin.x + v->frame_.x, point.y - origin.y + v->frame_.y};
  }
  return point;
}

bool View::visible() const {
  for (const View* v = this; v; v = v->superview_)
    if (!v->shownSelf()) return false;
  return true;
}

bool View::interactionEnabledInTree() const {
  for (const View* v = this; v; v = v->superview_)
    if (!v->interaction_) return false;
  return true;
}

namespace {

bool hexDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// The parts of r outside the covers from `from` on, checked piece by piece; budget bounds the work of a rectangle
// cut by many covers, which then counts as not covered.
bool piecesCovered(Rect r, const std::vector<Rect>& covers, size_t from, int& budget) {
  constexpr double kNone = 1e-6;
  if (r.width <= kNone || r.height <= kNone) return true;
  if (--budget < 0) return false;
  for (size_t i = from; i < covers.size(); ++i) {
    const Rect c = covers[i];
    if (!overlaps(r, c)) continue;
    const double top = std::max(r.y, c.y), bottom = std::min(r.y + r.height, c.y + c.height);
    const Rect rest[] = {{r.x, r.y, r.width, top - r.y},
                         {r.x, bottom, r.width, r.y + r.height - bottom},
                         {r.x, top, c.x - r.x, bottom - top},
                         {c.x + c.width, top, r.x + r.width - (c.x + c.width), bottom - top}};
    for (const Rect& piece : rest)
      if (!piecesCovered(piece, covers, i + 1, budget)) return false;
    return true;
  }
  return false;
}

}  // namespace

bool coveredBy(Rect r, const std::vector<Rect>& covers) {
  if (!hasArea(r)) return false;
  int budget = 10000;
  return piecesCovered(r, covers, 0, budget);
}

bool opaqueColor(std::string_view color) {
  if (color.empty() || color == "clear" || color == "transparent") return false;
  if (color[0] == '#') {
    std::string_view digits = color.substr(1);
    if (!hexDigits(digits)) return false;
    if (digits.size() == 6 || digits.size() == 3) return true;
    if (digits.size() == 8) return digits.substr(6) == "FF" || digits.substr(6) == "ff";
    return false;
  }
  if (color.rfind("rgba(", 0) == 0) {
    const size_t comma = color.rfind(',');
    if (comma == std::string_view::npos || color.back() != ')') return false;
    const std::string alpha(color.substr(comma + 1, color.size() - comma - 2));
    char* end = nullptr;
    const double a = std::strtod(alpha.c_str(), &end);
    return end != alpha.c_str() && a >= 1;
  }
  if (color.rfind("rgb(", 0) == 0) return true;
  // The platform's named colours ("white", "lightGray"): letters only.
  return std::all_of(color.begin(), color.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

bool View::opaque() const { return shownSelf() && alpha_ >= 1 && opaqueColor(background_); }

void View::addPart(const std::shared_ptr<View>& part) {
  if (!part || part.get() == this) return;
  if (part->partOf_ == this) return;
  part->partOf_ = this;
  parts_.push_back(part);
}

std::vector<std::shared_ptr<View>> View::parts() const {
  std::vector<std::shared_ptr<View>> alive;
  for (auto& weak : parts_)
    if (auto part = weak.lock(); part && part->partOf_ == this) alive.push_back(std::move(part));
  return alive;
}

std::string View::partLine() const {
  std::string shown = picture();
  if (shown.empty()) shown = displayText();
  const std::string state = shownState();
  if (state.empty()) return shown;
  return shown.empty() ? state : shown + " " + state;
}

std::string View::renderLine() const {
  std::string text = displayText();
  if (!text.empty()) return "(" + kind() + ") " + text;
  // A control made of pieces under one touch (a word over its mark) reads as them.
  std::string line;
  for (const auto& part : parts()) {
    if (!part->visible() || !part->isDescendantOf(this)) continue;
    const std::string piece = part->partLine();
    if (!piece.empty()) line += (line.empty() ? "" : " ") + piece;
  }
  return line;
}

bool View::tap() { return touchAt({frame_.width / 2, frame_.height / 2}); }

void View::animate(double seconds, const std::function<void()>& changes,
                   std::function<void(bool finished)> completion) {
  if (changes) changes();
  if (completion) RunLoop::main().postAfter(seconds, [completion = std::move(completion)] { completion(true); });
}

}  // namespace selvaro
