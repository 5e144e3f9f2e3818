#pragma once
// The container of the closed tab variant: "最in车游", "购物游" and "美食游" as a segmented control in its own top
// bar, its tab bar hidden. No screen opens it; it shows fixed sample content and makes no request.

#include <memory>
#include <vector>

#include "platform/ui/ViewController.h"

namespace selvaro {

class Button;

class TabBarController : public ViewController {
 public:
  void init() override;
  void viewDidLoad() override;

  // Shows the tab of that index and marks its segment.
  void setSelectedIndex(int index);
  int selectedIndex() const { return selected_; }
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
  std::shared_ptr<ViewController> selectedViewController() const;
  std::shared_ptr<ViewController> childForAppearance() const override { return selectedViewController(); }

  // "back": pops the container.
  void backAction();

 private:
  std::vector<std::shared_ptr<ViewController>> tabs_;
  std::vector<std::shared_ptr<Button>> segments_;
  int selected_ = -1;
};

}  // namespace selvaro
