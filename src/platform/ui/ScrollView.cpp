#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/RunLoop.h"
#include "platform/ui/RefreshControl.h"

namespace selvaro {
namespace {

double settleAxis(double start, double target, double minimum, double maximum, double page, bool paging) {
  double settled = std::clamp(target, minimum, maximum);
  if (!paging || page <= 0) return settled;
  double startPage = std::round(start / page);
  double targetPage = std::clamp(std::round(settled / page), startPage - 1, startPage + 1);
  return std::clamp(targetPage * page, minimum, maximum);
}

}  // namespace

void ScrollView::applyOffset(Point offset) {
  if (offset == offset_) return;
  offset_ = offset;
  if (didScroll_) didScroll_(*this);
  offsetDidChange();
}

void ScrollView::endDecelerating() {
  if (didEndDecelerating_) didEndDecelerating_(*this);
  decelerationDidEnd();
}

void ScrollView::endDragging(bool willDecelerate) {
  auto keep = weak_from_this().lock();
  if (didEndDragging_) didEndDragging_(*this, willDecelerate);
  if (refreshControl_) refreshControl_->scrollViewDidEndDragging(*this);
}

void ScrollView::setRefreshControl(std::shared_ptr<RefreshControl> control) {
  if (refreshControl_) refreshControl_->removeFromSuperview();
  refreshControl_ = std::move(control);
  if (!refreshControl_) return;
  // Above the content, where a pull reveals it.
  refreshControl_->setFrame({0, -60, frame().width, 60});
  insertSubview(refreshControl_, 0);
}

void ScrollView::setContentOffset(Point offset) {
  animation_.reset();
  applyOffset(offset);
}

void ScrollView::setContentOffset(Point offset, bool animated, std::function<void()> completion) {
  setContentOffset(offset);
  if (!animated) {
    if (completion) completion();
    return;
  }
  auto token = std::make_shared<int>(0);
  animation_ = token;
  std::weak_ptr<int> pending = token;
  std::weak_ptr<View> weakSelf = weak_from_this();
  RunLoop::main().postAfter(kAnimationSeconds, [pending, weakSelf, completion = std::move(completion)] {
    auto self = std::static_pointer_cast<ScrollView>(weakSelf.lock());
    if (!self || pending.expired()) return;
    self->animation_.reset();
    if (self->didEndAnimation_) self->didEndAnimation_(*self);
    self->scrollingAnimationDidEnd();
    if (completion) completion();
  });
}

Point ScrollView::maximumOffset() const {
  Rect f = frame();
  Point minimum = minimumOffset();
  return {std::max(minimum.x, contentSize_.width + inset_.right - f.width),
          std::max(minimum.y, contentSize_.height + inset_.bottom - f.height)};
}

bool ScrollView::swipe(Point delta) {
  if (!scrollEnabled_) return false;
  animation_.reset();
  Point start = offset_;
  Point target{start.x + delta.x, start.y + delta.y};
  Point minimum = minimumOffset();
  Point maximum = maximumOffset();
  Rect f = frame();
  Point settled{settleAxis(start.x, target.x, minimum.x, maximum.x, f.width, paging_),
                settleAxis(start.y, target.y, minimum.y, maximum.y, f.height, paging_)};
  // With bounces the content follows the finger past its edge before it springs back; without, it stops there.
  Point reached =
      bounces_ ? target : Point{std::clamp(target.x, minimum.x, maximum.x), std::clamp(target.y, minimum.y, maximum.y)};
  applyOffset(reached);
  endDragging(settled != reached);
  applyOffset(settled);
  endDecelerating();
  return true;
}

int ScrollView::horizontalPage() const {
  double w = frame().width;
  return w > 0 ? static_cast<int>(std::lround(offset_.x / w)) : 0;
}

int ScrollView::verticalPage() const {
  double h = frame().height;
  return h > 0 ? static_cast<int>(std::lround(offset_.y / h)) : 0;
}

bool ScrollView::tapAt(Point point) {
  Point content{point.x + offset_.x, point.y + offset_.y};
  auto hit = hitTest(content);
  for (View* v = hit.get(); v != nullptr; v = v->superview()) {
    if (v->acceptsTap()) {
      // A view with recognizers learns where the finger landed, in its own coordinates.
      if (v->gestureRecognizers().empty()) return v->tap();
      Point local = content;
      for (View* w = v; w != nullptr && w != this; w = w->superview()) {
        Point origin = w->boundsOrigin();
        local = {local.x - w->frame().x + origin.x, local.y - w->frame().y + origin.y};
      }
      return v->touchAt(local);
    }
    if (v == this) break;
  }
  return false;
}

}  // namespace selvaro
