#pragma once
// The application's one navigation stack: every catalogue, booking and trip screen is pushed here. Its bar is
// always hidden because every screen draws its own title bar.

#include <memory>

#include "platform/ui/NavigationController.h"

namespace selvaro {

class SLBaseNavController : public NavigationController {
 public:
  explicit SLBaseNavController(std::shared_ptr<ViewController> root) : NavigationController(std::move(root)) {}

  void viewDidLoad() override;
  void setNavigationItems();
};

}  // namespace selvaro
