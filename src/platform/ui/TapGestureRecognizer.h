#pragma once
// The platform's tap recognizer: attached to a view, it runs its action for a tap of the number of taps it
// wants and keeps where the finger landed, so a screen can tell which part of a view was touched (a star of a
// rating row). The target is held weakly, as with buttons.

#include <functional>
#include <memory>

#include "platform/ui/View.h"

namespace selvaro {

class TapGestureRecognizer {
 public:
  using Action = std::function<void(TapGestureRecognizer&)>;

  TapGestureRecognizer(std::weak_ptr<void> target, Action action)
      : target_(std::move(target)), action_(std::move(action)) {}
  // Without a target: it runs as long as it is attached.
  explicit TapGestureRecognizer(Action action) : action_(std::move(action)), hasTarget_(false) {}
  static std::shared_ptr<TapGestureRecognizer> create(std::weak_ptr<void> target, Action action) {
    return std::make_shared<TapGestureRecognizer>(std::move(target), std::move(action));
  }

  int numberOfTapsRequired() const { return taps_; }
  void setNumberOfTapsRequired(int taps) { taps_ = taps < 1 ? 1 : taps; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool e) { enabled_ = e; }

  // The view it is attached to; null once removed or when the view is gone.
  View* view() const { return view_; }
  // Where the last recognised tap landed, in the attached view's coordinates.
  Point locationInView() const { return location_; }

  // Called by the view a finger touched: runs the action when the tap count matches and the target lives.
  // True when it ran.
  bool recognize(Point location, int taps);

 private:
  friend class View;
  std::weak_ptr<void> target_;
  Action action_;
  bool hasTarget_ = true;
  View* view_ = nullptr;
  Point location_;
  int taps_ = 1;
  bool enabled_ = true;
};

}  // namespace selvaro
