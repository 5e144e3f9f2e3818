#include "booking/SLReserveCateAndTicketViewController.h"

#include <memory>

#include "platform/ui/Label.h"

namespace selvaro {

void SLReserveCateAndTicketViewController::viewDidLoad() {
  setTitle(kTitle);
  view()->setBackgroundColor("white");
  view()->addSubview(std::make_shared<Label>(kTitle));
}

}  // namespace selvaro
