#pragma once
// The trip list: every order of the signed-in traveller. For now a titled screen.

#include "app/ui/SLBaseViewController.h"

namespace selvaro {

class SLCheckTravelMainViewController : public SLBaseViewController {
 public:
  void viewDidLoad() override;

  static constexpr const char* kTitle = "查看我的旅行";
};

}  // namespace selvaro
