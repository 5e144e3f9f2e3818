#include "trips/TripScreens.h"

#include "app/ui/Screens.h"
#include "trips/detail/SLTravelDetailsViewController.h"
#include "trips/list/SLCheckTravelMainViewController.h"
#include "trips/review/SLPingjiaVC.h"

namespace selvaro {

void provideTripScreens() {
  Screens::provide<screens::TripList, SLCheckTravelMainViewController>(
      [](const screens::TripList&) { return ViewController::create<SLCheckTravelMainViewController>(); });

  Screens::provide<screens::TripDetail, SLTravelDetailsViewController>([](const screens::TripDetail& inputs) {
    auto detail = ViewController::create<SLTravelDetailsViewController>();
    detail->strType = inputs.type;
    detail->strOrderId = inputs.orderId;
    detail->strTitle = inputs.title;
    detail->strBidding = inputs.bidding;
    detail->strConfirm = inputs.confirm;
    detail->strStatus = inputs.status;
    detail->ENTER_STATE = inputs.enterState;
    return detail;
  });

  Screens::provide<screens::Review, SLPingjiaVC>([](const screens::Review& inputs) {
    auto review = ViewController::create<SLPingjiaVC>();
    review->setStrType(inputs.type);
    review->setStrTitle(inputs.title);
    review->setStrOrderId(inputs.orderId);
    review->setStrTel(inputs.tel);
    return review;
  });
}

}  // namespace selvaro
