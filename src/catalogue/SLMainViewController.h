#pragma once
// The start screen: the root of the application's navigation stack, with the entries to the user's trips, the
// located city and the city selection.

#include "platform/ui/ViewController.h"

namespace selvaro {

class SLMainViewController : public ViewController {
 public:
  void viewDidLoad() override;

  static constexpr const char* kTitle = "青枞旅行";
};

}  // namespace selvaro
