#pragma once
// The screens the trip list opens for one order, made with the inputs their openers hand them.

#include <memory>
#include <string>

namespace selvaro {

class ViewController;

struct DetailInputs {
  std::string orderId;
  std::string type;
  std::string title;
  std::string status;
  std::string bidding;
  std::string confirm;
  int enterState = 0;  // 1 opens the chat at once
};

struct ReviewInputs {
  std::string orderId;
  std::string type;
  std::string title;
  std::string tel;  // customer service's number
};

std::shared_ptr<ViewController> makeDetailScreen(const DetailInputs& inputs);
std::shared_ptr<ViewController> makeReviewScreen(const ReviewInputs& inputs);

}  // namespace selvaro
