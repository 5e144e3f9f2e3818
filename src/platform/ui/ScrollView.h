#pragma once
// A view whose content is larger than its frame and moves under it: content size and offset, paging, bounces,
// and a person's swipe that settles as the platform does (on a page when paging, inside the content without
// bounces). Subviews are placed in content coordinates.

#include <functional>
#include <memory>

#include "platform/ui/View.h"

namespace selvaro {

class RefreshControl;

class ScrollView : public View {
 public:
  using Handler = std::function<void(ScrollView&)>;
  // How long an animated offset change takes before its end is reported.
  static constexpr double kAnimationSeconds = 0.3;

  ScrollView() = default;
  explicit ScrollView(Rect frame) : View(frame) {}

  Size contentSize() const { return contentSize_; }
  void setContentSize(Size s) { contentSize_ = s; }
  Point contentOffset() const { return offset_; }
  // Room around the content: a top inset of 240 lets the content rest at offset y = -240 under a header.
  EdgeInsets contentInset() const { return inset_; }
  void setContentInset(EdgeInsets inset) { inset_ = inset; }
  // At once, without clamping (as the platform takes a programmatic offset); reports didScroll when it changed.
  void setContentOffset(Point offset);
  // Animated: the offset applies at once (the model value) and the end is reported after kAnimationSeconds on the
  // main loop: the didEndScrollingAnimation handler, then completion. A newer offset change cancels a pending end.
  // Not animated: like setContentOffset(offset), then completion at once.
  void setContentOffset(Point offset, bool animated, std::function<void()> completion = nullptr);

  bool pagingEnabled() const { return paging_; }
  void setPagingEnabled(bool p) { paging_ = p; }
  bool bounces() const { return bounces_; }
  void setBounces(bool b) { bounces_ = b; }
  bool scrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool e) { scrollEnabled_ = e; }

  // A person's swipe moving the content offset by delta. The offset settles inside the content and its inset (a
  // bounce springs back), and on the nearest page at most one page from where the swipe began when paging.
  // Reports didScroll, the end of the drag (endDragging, where the finger lifted), then didEndDecelerating.
  // False when scrolling is disabled.
  bool swipe(Point delta);
  // The page shown, by the frame's width or height.
  int horizontalPage() const;
  int verticalPage() const;
  // The largest offset that keeps the content covering the frame (the smallest one when the content is smaller).
  Point maximumOffset() const;
  // The offset with the content's top left corner (and its inset) at the frame's top left: minus the inset.
  Point minimumOffset() const { return {-inset_.left, -inset_.top}; }

  // The platform's scroll delegate calls, as handlers; each gets this view.
  void setDidScrollHandler(Handler h) { didScroll_ = std::move(h); }
  void setDidEndScrollingAnimationHandler(Handler h) { didEndAnimation_ = std::move(h); }
  void setDidEndDeceleratingHandler(Handler h) { didEndDecelerating_ = std::move(h); }
  // scrollViewDidEndDragging: the finger has lifted; willDecelerate when the content still moves afterwards.
  void setDidEndDraggingHandler(std::function<void(ScrollView&, bool willDecelerate)> h) {
    didEndDragging_ = std::move(h);
  }
  // What a drag gesture reports when the finger lifts, with the offset where it was pulled to: the handler,
  // then the refresh control.
  void endDragging(bool willDecelerate);
  // Pull to refresh: the control is placed above the content and hears every drag end.
  void setRefreshControl(std::shared_ptr<RefreshControl> control);
  std::shared_ptr<RefreshControl> refreshControl() const { return refreshControl_; }

  // The content shows from the offset on.
  Point boundsOrigin() const override { return offset_; }
  // A finger lifted at point, given in this view's frame (0, 0 being its top left corner on the screen, wherever
  // the content has moved): the view hit there or its nearest ancestor up to this view that takes a tap, tapped.
  // False when nothing took it.
  bool tapAt(Point point);

  std::string kind() const override { return "scroll"; }
  // Draws nothing of its own; the content draws.
  std::string renderLine() const override { return ""; }

 protected:
  // For views built on this one (tables), after the matching handler.
  virtual void offsetDidChange() {}
  virtual void decelerationDidEnd() {}
  virtual void scrollingAnimationDidEnd() {}
  // Reports the end of a deceleration: the handler, then decelerationDidEnd.
  void endDecelerating();

 private:
  void applyOffset(Point offset);

  Size contentSize_;
  Point offset_;
  EdgeInsets inset_;
  bool paging_ = false;
  bool bounces_ = true;
  bool scrollEnabled_ = true;
  Handler didScroll_;
  Handler didEndAnimation_;
  Handler didEndDecelerating_;
  std::function<void(ScrollView&, bool)> didEndDragging_;
  std::shared_ptr<RefreshControl> refreshControl_;
  std::shared_ptr<int> animation_;  // the pending animated end; replaced or dropped to cancel it
};

}  // namespace selvaro
