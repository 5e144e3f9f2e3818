#pragma once
// The white title bar the catalogue's inner screens draw themselves (the navigation bar is hidden): a back arrow,
// "返回", a centred title in the brand red and a grey line along the bottom.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace selvaro {

struct CatalogueTopBar {
  static constexpr double kHeight = 64;
  static constexpr const char* kTint = "#E20049";  // RGB 226, 0, 73

  std::shared_ptr<View> bar;
  std::shared_ptr<Button> back;
  std::shared_ptr<Label> title;

  // Added on top of the screen's view; "返回" runs the action.
  static CatalogueTopBar addTo(View& screenView, const std::string& title, std::function<void()> backAction);
};

}  // namespace selvaro
