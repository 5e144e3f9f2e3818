#include "platform/ui/RefreshControl.h"

#include "platform/ui/ScrollView.h"

namespace selvaro {

bool RefreshControl::scrollViewDidEndDragging(const ScrollView& scrollView) {
  if (refreshing_ || !visible()) return false;
  double pulled = scrollView.minimumOffset().y - scrollView.contentOffset().y;
  if (!(pulled > trigger_)) return false;
  refreshing_ = true;
  auto keep = weak_from_this().lock();
  actions_.run();
  return true;
}

std::string RefreshControl::renderLine() const {
  if (!refreshing_) return "";
  return "(refresh) " + (title_.empty() ? std::string("refreshing") : title_);
}

}  // namespace selvaro
