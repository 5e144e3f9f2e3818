#include "booking/SLReserveBaseViewController.h"

#include <memory>

#include "platform/ui/Label.h"

namespace selvaro {

void SLReserveBaseViewController::viewDidLoad() {
  setTitle(kTitle);
  view()->setBackgroundColor("white");
  view()->addSubview(std::make_shared<Label>(kTitle));
}

}  // namespace selvaro
