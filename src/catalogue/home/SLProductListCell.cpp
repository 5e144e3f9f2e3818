#include "catalogue/home/SLProductListCell.h"

#include "app/models/SLProListItemModel.h"
#include "catalogue/home/SLStarStarView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace selvaro {

SLProductListCell::SLProductListCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)),
      topImageView_(std::make_shared<ImageView>(kPlaceholder)),
      titleLabel_(std::make_shared<Label>()),
      statView_(std::make_shared<SLStarStarView>()),
      buyLabel_(std::make_shared<Label>()),
      labelImageView_(std::make_shared<View>()),
      moneyLabel_(std::make_shared<Label>()),
      unitLabel_(std::make_shared<Label>()) {
  const double width = Window::screenBounds().width;
  setFrame({0, 0, width, kHeight});
  setSelectionStyle(TableViewCellSelectionStyle::None);
  setBackgroundColor("#FFFFFF");
  auto& content = *contentView();

  topImageView_->setFrame({0, 0, width, 190});
  content.addSubview(topImageView_);

  titleLabel_->setFrame({10, 200, width - 20, 20});
  titleLabel_->setFontSize(14);
  titleLabel_->setTextColor("#4A4A4A");
  content.addSubview(titleLabel_);

  statView_->setFrame({10, 225, 100, 15});
  content.addSubview(statView_);

  buyLabel_->setFrame({width - 130, 225, 120, 15});
  buyLabel_->setFontSize(11);
  buyLabel_->setTextColor("#AAAAAA");
  buyLabel_->setTextAlignment(TextAlignment::Right);
  content.addSubview(buyLabel_);

  labelImageView_->setFrame({width - 90, 150, 90, 30});
  labelImageView_->setBackgroundColor("#EC3B6E");
  moneyLabel_->setFrame({0, 0, 55, 30});
  moneyLabel_->setTextColor("#FFFFFF");
  moneyLabel_->setTextAlignment(TextAlignment::Right);
  labelImageView_->addSubview(moneyLabel_);
  unitLabel_->setFrame({55, 0, 35, 30});
  unitLabel_->setFontSize(12);
  unitLabel_->setTextColor("#FFFFFF");
  labelImageView_->addSubview(unitLabel_);
  content.addSubview(labelImageView_);

  auto line = std::make_shared<View>(Rect{0, 259, width, 1});
  line->setBackgroundColor("#CCCCCC");
  content.addSubview(line);
}

std::shared_ptr<SLProductListCell> SLProductListCell::cellWithTableView(TableView& tableView) {
  if (auto reused =
          std::dynamic_pointer_cast<SLProductListCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
    return reused;
  return std::make_shared<SLProductListCell>(TableViewCellStyle::Default, kReuseIdentifier);
}

void SLProductListCell::setProModel(std::shared_ptr<SLProListItemModel> model) {
  proModel_ = std::move(model);
  if (!proModel_) return;
  topImageView_->setImageWithURL(proModel_->pic(), kPlaceholder);
  titleLabel_->setText(proModel_->title());
  statView_->setStarNum(doubleOf(proModel_->raw("star")).value_or(0));
  buyLabel_->setText(proModel_->sellnum() + "人已购买");
  moneyLabel_->setText("￥" + proModel_->price());
  std::string unit = proModel_->price_unit();
  unitLabel_->setText("/" + (unit.empty() ? std::string("起") : unit));
}

void SLProductListCell::hidePersonNumInfo() { labelImageView_->setHidden(true); }

}  // namespace selvaro
