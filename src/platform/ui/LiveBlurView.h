#pragma once
// A live blur overlay: it blurs whatever lies behind it, continuously, and clips its content to its frame.
// Headless there is nothing to blur, so it is drawn as a marked layer: the shell and the tests see where the
// blur lies and what sits on it.

#include <string>

#include "platform/ui/View.h"

namespace selvaro {

class LiveBlurView : public View {
 public:
  LiveBlurView() = default;
  explicit LiveBlurView(Rect frame) : View(frame) {}

  // How strongly it blurs, 0 to 1 (the ready-made view's blur radius share).
  double blurAmount() const { return amount_; }
  void setBlurAmount(double a) { amount_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
  bool clipsToBounds() const { return clips_; }
  void setClipsToBounds(bool c) { clips_ = c; }

  std::string kind() const override { return "blur"; }
  // "(live blur WxH)": the marked layer.
  std::string renderLine() const override;

 private:
  double amount_ = 1;
  bool clips_ = true;
};

}  // namespace selvaro
