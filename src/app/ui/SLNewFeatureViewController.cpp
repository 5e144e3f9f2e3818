#include "app/ui/SLNewFeatureViewController.h"

#include <string>

#include "app/ui/SLBaseNavController.h"
#include "app/ui/Screens.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace selvaro {

void SLNewFeatureViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  // Nothing on its pages names it (it has no bar): a reader is told what it is.
  setTitle(kTitle);
  createScrollView();
}

void SLNewFeatureViewController::createScrollView() {
  Rect bounds = view()->frame();
  sv_ = std::make_shared<ScrollView>(Rect{0, 0, bounds.width, bounds.height});
  sv_->setPagingEnabled(true);
  sv_->setBounces(false);
  view()->addSubview(sv_);
  for (int n = 1; n <= kPages; ++n) {
    auto page = std::make_shared<ImageView>("宣传页" + std::to_string(n) + ".png");
    page->setFrame({(n - 1) * bounds.width, 0, bounds.width, bounds.height});
    page->setUserInteractionEnabled(true);
    sv_->addSubview(page);
    if (n != kPages) continue;
    // A clear 300 x 300 area centred horizontally, its centre 400 points below the top: the only way out.
    enterButton_ = std::make_shared<Button>(" ");
    enterButton_->setBackgroundColor("clear");
    enterButton_->setAccessibilityName(kEnterName);
    enterButton_->setFrame({(bounds.width - 300) / 2, 400 - 150, 300, 300});
    enterButton_->addTarget(selfAs<SLNewFeatureViewController>(), &SLNewFeatureViewController::btnClick);
    page->addSubview(enterButton_);
  }
  // Height 0: the pages only move sideways.
  sv_->setContentSize({kPages * bounds.width, 0});
}

void SLNewFeatureViewController::btnClick() {
  auto window = Application::shared().keyWindow();
  if (!window) return;
  if (auto start = Screens::make(screens::Start{}))
    window->setRootViewController(ViewController::create<SLBaseNavController>(start));
}

}  // namespace selvaro
