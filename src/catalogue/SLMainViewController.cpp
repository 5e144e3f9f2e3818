#include "catalogue/SLMainViewController.h"

#include "platform/ui/Label.h"

namespace selvaro {

void SLMainViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setTitle(kTitle);
  view()->setBackgroundColor("white");
  view()->addSubview(std::make_shared<Label>(kTitle));
}

}  // namespace selvaro
