#include "trips/list/TripScreens.h"

#include "platform/ui/ViewController.h"

namespace selvaro {

// Titled stand-ins until the order detail and the review screen join the build.
std::shared_ptr<ViewController> makeDetailScreen(const DetailInputs& inputs) {
  auto screen = ViewController::create<ViewController>();
  screen->setTitle("行程详情 " + inputs.orderId);
  return screen;
}

std::shared_ptr<ViewController> makeReviewScreen(const ReviewInputs& inputs) {
  auto screen = ViewController::create<ViewController>();
  screen->setTitle("评价 " + inputs.orderId);
  return screen;
}

}  // namespace selvaro
