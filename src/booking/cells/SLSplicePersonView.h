#pragma once
// The person section's header of the airport transfer form: the tabs "接机" and "送机" with the underline under
// the kind chosen, and the adult, child and infant counts following the counters. A tab tap goes to the delegate,
// which decides whether the kind changes; the view itself changes nothing.

#include <functional>
#include <memory>
#include <string>

#include "booking/cells/PersonLine.h"
#include "platform/ui/View.h"

namespace selvaro {

class Button;
class Label;
class SLSplicePersonView;

class SLSplicePersonViewDelegate {
 public:
  virtual ~SLSplicePersonViewDelegate() = default;
  virtual void splicePersonView(SLSplicePersonView& /*view*/, Button& /*sender*/) {}
};

class SLSplicePersonView : public View {
 public:
  explicit SLSplicePersonView(Rect frame = {});
  ~SLSplicePersonView() override;

  // The underline under "接机" for "接机", under "送机" for any other text.
  void setType(const std::string& type);
  // The underline to the other tab.
  void topMovelineMove();
  // Whether the underline is under "接机".
  bool lineUnderPickUp() const { return underPickUp_; }
  void setPersonWithAdult(const std::string& adult, const std::string& child, const std::string& baby);
  // The touch-up action and tag of the button below the tab bar.
  void addTarget(std::weak_ptr<void> target, std::function<void(int tag)> action, int tag);
  // Held weakly.
  void setDelegate(std::weak_ptr<SLSplicePersonViewDelegate> delegate) { delegate_ = std::move(delegate); }

  std::shared_ptr<View> topMoveLineView;
  std::shared_ptr<Button> frontBtn;
  std::shared_ptr<Label> realPerson1, realPerson2, realPerson3;
  std::shared_ptr<Button> leftBtn, rightBtn;  // "接机" tag 0, "送机" tag 1

  static constexpr const char* kPickUp = "接机";
  static constexpr const char* kDropOff = "送机";
  static constexpr double kHeight = 94;
  static constexpr double kTabBarHeight = 44;

 private:
  void topBtnDidClicked(Button& sender);
  void placeLine();

  std::weak_ptr<SLSplicePersonViewDelegate> delegate_;
  bool underPickUp_ = true;
  PersonLine persons_;
};

}  // namespace selvaro
