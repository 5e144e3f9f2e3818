#include "trips/list/TripScreens.h"

#include "platform/ui/ViewController.h"

#if __has_include("trips/detail/SLTravelDetailsViewController.h")
#include "trips/detail/SLTravelDetailsViewController.h"
#define SELVARO_HAS_DETAIL 1
#endif
#if __has_include("trips/review/SLPingjiaVC.h")
#include "trips/review/SLPingjiaVC.h"
#define SELVARO_HAS_REVIEW 1
#endif

namespace selvaro {

std::shared_ptr<ViewController> makeDetailScreen(const DetailInputs& inputs) {
#ifdef SELVARO_HAS_DETAIL
  auto detail = ViewController::create<SLTravelDetailsViewController>();
  detail->strType = inputs.type;
  detail->strOrderId = inputs.orderId;
  detail->strTitle = inputs.title;
  detail->strBidding = inputs.bidding;
  detail->strConfirm = inputs.confirm;
  detail->strStatus = inputs.status;
  detail->ENTER_STATE = inputs.enterState;
  return detail;
#else
  auto screen = ViewController::create<ViewController>();
  screen->setTitle("行程详情 " + inputs.orderId);
  return screen;
#endif
}

std::shared_ptr<ViewController> makeReviewScreen(const ReviewInputs& inputs) {
#ifdef SELVARO_HAS_REVIEW
  auto review = ViewController::create<SLPingjiaVC>();
  review->strType = inputs.type;
  review->strTitle = inputs.title;
  review->strOrderId = inputs.orderId;
  review->strTel = inputs.tel;
  return review;
#else
  auto screen = ViewController::create<ViewController>();
  screen->setTitle("评价 " + inputs.orderId);
  return screen;
#endif
}

}  // namespace selvaro
