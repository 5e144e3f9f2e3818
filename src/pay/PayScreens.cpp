#include "pay/PayScreens.h"

#include "app/ui/Screens.h"
#include "pay/SLPayViewController.h"

namespace selvaro {

void providePayScreens() {
  Screens::provide<screens::Pay, SLPayViewController>([](const screens::Pay& order) {
    auto pay = ViewController::create<SLPayViewController>();
    pay->setId(order.orderId, order.type);
    return pay;
  });
}

}  // namespace selvaro
