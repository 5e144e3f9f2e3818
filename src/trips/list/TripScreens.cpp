/*
 * Builds the detail and review screens for one order by copying the caller's inputs into a newly
 * created controller. The detail screen takes its fields directly and the review screen through
 * setters. Neither function shows the screen; the caller pushes it.
 */
#include "trips/list/TripScreens.h"

#include "trips/detail/SLTravelDetailsViewController.h"
#include "trips/review/SLPingjiaVC.h"

namespace selvaro {

std::shared_ptr<ViewController> makeDetailScreen(const DetailInputs& inputs) {
  auto detail = ViewController::create<SLTravelDetailsViewController>();
  detail->strType = inputs.type;
  detail->strOrderId = inputs.orderId;
  detail->strTitle = inputs.title;
  detail->strBidding = inputs.bidding;
  detail->strConfirm = inputs.confirm;
  detail->strStatus = inputs.status;
  detail->ENTER_STATE = inputs.enterState;
  return detail;
}

std::shared_ptr<ViewController> makeReviewScreen(const ReviewInputs& inputs) {
  auto review = ViewController::create<SLPingjiaVC>();
  review->setStrType(inputs.type);
  review->setStrTitle(inputs.title);
  review->setStrOrderId(inputs.orderId);
  review->setStrTel(inputs.tel);
  return review;
}

}  // namespace selvaro
