#pragma once
// The bar above a navigation stack: the top screen's left button or a back button, and its right button.
// The title is drawn by TextRenderer from the screen itself.

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace selvaro {

class ViewController;

class NavigationBar : public View {
 public:
  NavigationBar();

  // Shows the items of `top`; `previous` (the screen beneath, if any) names the back button.
  void showItems(const ViewController* top, const ViewController* previous);
  // The bar's own back button; the navigation controller gives it its action.
  const std::shared_ptr<Button>& backButton() const { return back_; }

  std::string kind() const override { return "navigationbar"; }

 private:
  std::shared_ptr<Button> back_;
};

}  // namespace selvaro
