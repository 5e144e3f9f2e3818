#include "catalogue/CatalogueTopBar.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

namespace selvaro {

CatalogueTopBar CatalogueTopBar::addTo(View& screenView, const std::string& title, std::function<void()> backAction) {
  Rect screen = Window::screenBounds();
  CatalogueTopBar top;
  top.bar = std::make_shared<View>(Rect{0, 0, screen.width, kHeight});
  top.bar->setBackgroundColor("white");

  auto arrow = std::make_shared<ImageView>("back");
  arrow->setFrame({10, 32, 12, 20});
  top.bar->addSubview(arrow);
  top.back = std::make_shared<Button>("返回");
  top.back->setFrame({20, 27, 50, 30});
  top.back->setTitleColor(kTint);
  top.back->addAction(std::move(backAction));
  top.bar->addSubview(top.back);

  top.title = std::make_shared<Label>(title);
  top.title->setFrame({screen.width / 2 - 100, 27, 200, 30});
  top.title->setFontSize(18);
  top.title->setTextColor(kTint);
  top.title->setTextAlignment(TextAlignment::Center);
  top.bar->addSubview(top.title);

  auto line = std::make_shared<View>(Rect{0, kHeight - 1, screen.width, 1});
  line->setBackgroundColor("#D3D3D3");
  top.bar->addSubview(line);
  screenView.addSubview(top.bar);
  return top;
}

}  // namespace selvaro
