#include "app/ui/login/LoginFlow.h"

#include "app/ui/login/SLLoginViewController.h"
#include "app/ui/login/SLTestLoginViewController.h"
#include "platform/ui/NavigationController.h"

namespace selvaro {

bool LoginFlow::present(ViewController& presenter, bool reduced) {
  std::shared_ptr<ViewController> chooser;
  if (reduced)
    chooser = ViewController::create<SLTestLoginViewController>();
  else
    chooser = ViewController::create<SLLoginViewController>();
  auto flow = ViewController::create<NavigationController>(chooser);
  flow->setNavigationBarHidden(true);
  return presenter.presentViewController(flow, true);
}

}  // namespace selvaro
