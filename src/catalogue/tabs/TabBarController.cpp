#include "catalogue/tabs/TabBarController.h"

#include <array>

#include "catalogue/tabs/cheyouViewController.h"
#include "catalogue/tabs/gouwuViewController.h"
#include "catalogue/tabs/meishiViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

constexpr double kTopBar = 64;
constexpr double kSegmentsHeight = 29;
constexpr double kSegmentsCentreY = 44;
constexpr const char* kTint = "#E1017E";  // RGB 225, 1, 126
constexpr std::array<const char*, 3> kSegmentTitles{"最in车游", "购物游", "美食游"};

}  // namespace

void TabBarController::init() {
  ViewController::init();
  tabs_ = {ViewController::create<cheyouViewController>(), ViewController::create<gouwuViewController>(),
           ViewController::create<meishiViewController>()};
}

void TabBarController::viewDidLoad() {
  ViewController::viewDidLoad();
  auto root = view();
  Rect screen = Window::screenBounds();

  auto bar = std::make_shared<View>(Rect{0, 0, screen.width, kTopBar});
  bar->setBackgroundColor(kTint);
  root->addSubview(bar);

  auto back = std::make_shared<Button>("back");
  back->setTitleColor("#FFFFFF");
  back->setFrame({10, 27, 40, 30});
  back->addTarget(selfAs<TabBarController>(), &TabBarController::backAction);
  bar->addSubview(back);
  setBackControl(back);

  double width = screen.width * 0.7;
  auto segments = std::make_shared<View>(
      Rect{(screen.width - width) / 2, kSegmentsCentreY - kSegmentsHeight / 2, width, kSegmentsHeight});
  bar->addSubview(segments);
  std::weak_ptr<TabBarController> weak = selfAs<TabBarController>();
  for (int i = 0; i < static_cast<int>(kSegmentTitles.size()); ++i) {
    auto segment = std::make_shared<Button>(kSegmentTitles[i]);
    segment->setTitleColor("#FFFFFF");
    segment->setFrame({width / 3 * i, 0, width / 3, kSegmentsHeight});
    segment->addTarget(weak, [weak, i] {
      if (auto self = weak.lock()) self->setSelectedIndex(i);
    });
    segments->addSubview(segment);
    segments_.push_back(segment);
  }
  setSelectedIndex(0);
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
  return selected_ >= 0 && selected_ < static_cast<int>(tabs_.size()) ? tabs_[selected_] : nullptr;
}

void TabBarController::setSelectedIndex(int index) {
  if (index < 0 || index >= static_cast<int>(tabs_.size()) || index == selected_) return;
  if (auto old = selectedViewController()) {
    if (auto v = old->viewIfLoaded()) v->removeFromSuperview();
  }
  selected_ = index;
  // The tab's content lies under the container's own bar.
  view()->insertSubview(tabs_[index]->view(), 0);
  for (int i = 0; i < static_cast<int>(segments_.size()); ++i) segments_[i]->setSelected(i == index);
}

void TabBarController::backAction() {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace selvaro
