#include "app/ui/SLBaseNavController.h"

namespace selvaro {

void SLBaseNavController::viewDidLoad() {
  NavigationController::viewDidLoad();
  setNavigationItems();
}

void SLBaseNavController::setNavigationItems() { setNavigationBarHidden(true); }

}  // namespace selvaro
