#pragma once
// Pull to refresh: a control a scroll view carries above its content. When a person's drag ends with the
// content pulled down past the trigger distance (the content offset above the top by more than it), the control
// starts refreshing and runs its actions once; it stays refreshing until the screen ends it, and a pull while
// refreshing does nothing.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/TargetActions.h"
#include "platform/ui/View.h"

namespace selvaro {

class ScrollView;

class RefreshControl : public View {
 public:
  static constexpr double kDefaultTriggerDistance = 40;

  RefreshControl() { setUserInteractionEnabled(false); }

  // Points beyond the top of the content (below the minimum offset) that a drag must end past.
  double triggerDistance() const { return trigger_; }
  void setTriggerDistance(double points) { trigger_ = points; }
  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }

  // The value-changed actions, run when a pull starts a refresh (not by beginRefreshing).
  void addTarget(std::weak_ptr<void> target, std::function<void()> action) {
    actions_.add(std::move(target), std::move(action));
  }
  bool isRefreshing() const { return refreshing_; }
  void beginRefreshing() { refreshing_ = true; }
  void endRefreshing() { refreshing_ = false; }

  // Called by the scroll view at the end of a person's drag; true when it started a refresh.
  bool scrollViewDidEndDragging(const ScrollView& scrollView);

  std::string kind() const override { return "refresh"; }
  // Drawn only while refreshing.
  std::string renderLine() const override;

 private:
  double trigger_ = kDefaultTriggerDistance;
  std::string title_;
  bool refreshing_ = false;
  TargetActions actions_;
};

}  // namespace selvaro
