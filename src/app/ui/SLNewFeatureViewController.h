#pragma once
// The first-run guide: three full-screen pictures side by side; an invisible area on the last one installs the
// start screen as the window's root, which releases the guide.

#include <memory>

#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace selvaro {

class Button;

class SLNewFeatureViewController : public ViewController {
 public:
  void viewDidLoad() override;
  void createScrollView();
  void btnClick();

  // The paging scroll view holding the pages side by side.
  std::shared_ptr<ScrollView> sv() const { return sv_; }
  // The exit area on the third page.
  std::shared_ptr<Button> enterButton() const { return enterButton_; }

  static constexpr int kPages = 3;
  static constexpr const char* kTitle = "引导页";
  // The exit is painted on the last picture; this name stands for it where the picture cannot be seen.
  static constexpr const char* kEnterName = "进入";

 private:
  std::shared_ptr<ScrollView> sv_;
  std::shared_ptr<Button> enterButton_;
};

}  // namespace selvaro
