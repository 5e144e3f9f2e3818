#pragma once
// The full-screen pop-ups of the order detail's information entries, over a live blur: the fee description,
// the refund rules and the route. One at a time; it grows from the screen's centre in 0.2 s and shrinks back
// when its close image is tapped, and the app takes no touches while it does either.

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/loop/TaskHandle.h"

namespace selvaro {

class LiveBlurView;
class ScrollView;
class View;

class DetailInfoPopup : public std::enable_shared_from_this<DetailInfoPopup> {
 public:
  static constexpr double kAnimationSeconds = 0.2;
  static constexpr const char* kFeeTitle = "费用说明";
  static constexpr const char* kRefundTitle = "退订规则";
  static constexpr const char* kRouteTitle = "行程详情";
  static constexpr const char* kCloseImage = "x";

  ~DetailInfoPopup();

  // The pop-up for an entry's caption, filled from the reply's service and travel; false (nothing shown) for a
  // caption without one or a reply whose service is empty. Shown on parent, above everything on it.
  bool open(View& parent, const std::string& caption, const Value& reply);
  // Starts the closing animation; at its end the overlay is gone.
  void close();

  // Null when closed.
  std::shared_ptr<LiveBlurView> blurView() const { return blurView_; }
  std::shared_ptr<ScrollView> viewContent() const { return viewContent_; }

 private:
  void FeiyongShuoming(const Value& service);
  void TuiKuanGuiZe(const Value& service);
  void XianluXiangqing(const Value& travel);
  void buildFrame(const std::string& title);
  void animate(bool opening);

  std::shared_ptr<LiveBlurView> blurView_;
  std::shared_ptr<ScrollView> viewContent_;
  ScopedTask animation_;
  bool ignoring_ = false;
};

}  // namespace selvaro
