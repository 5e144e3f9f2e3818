#include "catalogue/tabs/Public_LuXianCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace selvaro {

Public_LuXianCell::Public_LuXianCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  double width = Window::screenBounds().width;
  setBackgroundColor("white");
  setFrame({0, 0, width, kHeight});

  topImageView = std::make_shared<ImageView>("background");
  topImageView->setFrame({0, 0, width, kPictureHeight});
  contentView()->addSubview(topImageView);

  titleLabel = std::make_shared<Label>("[一日游] 皇居+东京大学+东京塔");
  titleLabel->setFrame({10, kPictureHeight + 5, width - 20, 20});
  titleLabel->setFontSize(15);
  titleLabel->setTextColor("darkGray");
  contentView()->addSubview(titleLabel);

  starImage = std::make_shared<ImageView>();
  starImage->setFrame({10, kPictureHeight + 28, 200, 15});
  contentView()->addSubview(starImage);

  buyLabel = std::make_shared<Label>("155人已购买");
  buyLabel->setFrame({width - 110, kPictureHeight + 28, 100, 15});
  buyLabel->setFontSize(11);
  buyLabel->setTextColor("lightGray");
  contentView()->addSubview(buyLabel);

  likeIcon = std::make_shared<Button>();
  likeIcon->setFrame({0, 0, 50, 30});
  likeIcon->setBackgroundColor("lightGray");
  likeIcon->setAccessibilityName("like");
  contentView()->addSubview(likeIcon);
}

std::shared_ptr<Public_LuXianCell> Public_LuXianCell::cellWithTableView(TableView& tableView) {
  if (auto cell =
          std::dynamic_pointer_cast<Public_LuXianCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
    return cell;
  return std::make_shared<Public_LuXianCell>();
}

}  // namespace selvaro
