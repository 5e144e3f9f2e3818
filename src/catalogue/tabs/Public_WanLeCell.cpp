#include "catalogue/tabs/Public_WanLeCell.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace selvaro {

Public_WanLeCell::Public_WanLeCell() : Public_LuXianCell(kReuseIdentifier) {
  titleLabel->setText("[半日游] 东京茶道体验");

  double width = Window::screenBounds().width;
  auto badge = std::make_shared<View>(Rect{width - 100, kPictureHeight - 60, 100, 40});
  badge->setBackgroundColor("blue");
  badge->setUserInteractionEnabled(false);
  contentView()->addSubview(badge);

  moneyLabel = std::make_shared<Label>("￥500");
  moneyLabel->setFrame({5, 0, 60, 40});
  moneyLabel->setTextColor("#FFFFFF");
  badge->addSubview(moneyLabel);

  auto unit = std::make_shared<Label>("人起");
  unit->setFrame({65, 0, 30, 40});
  unit->setFontSize(11);
  unit->setTextColor("#FFFFFF");
  badge->addSubview(unit);
}

std::shared_ptr<Public_WanLeCell> Public_WanLeCell::cellWithTableView(TableView& tableView) {
  if (auto cell =
          std::dynamic_pointer_cast<Public_WanLeCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
    return cell;
  return std::make_shared<Public_WanLeCell>();
}

}  // namespace selvaro
