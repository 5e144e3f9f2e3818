#include "catalogue/home/SLHomeCarTravelLastCellTableViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace selvaro {

SLHomeCarTravelLastCellTableViewCell::SLHomeCarTravelLastCellTableViewCell(TableViewCellStyle style,
                                                                           std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)),
      background_(std::make_shared<ImageView>("线路")),
      titleLab_(std::make_shared<Label>()),
      moreBtn_(std::make_shared<Button>(kMoreTitle)) {
  const double width = Window::screenBounds().width;
  setSelectionStyle(TableViewCellSelectionStyle::None);
  setFrame({0, 0, width, 0.8 * width});
  background_->setFrame({0, 0, width, 0.8 * width});
  contentView()->addSubview(background_);

  titleLab_->setFrame({(width - 300) / 2, 0.3 * width - 20, 300, 40});
  titleLab_->setFontSize(25);
  titleLab_->setTextColor("#FFFFFF");
  titleLab_->setTextAlignment(TextAlignment::Center);
  contentView()->addSubview(titleLab_);

  moreBtn_->setFrame({(width - 200) / 2, 0.42 * width - 16.5, 200, 33});
  moreBtn_->setBackgroundImage("更多");
  moreBtn_->setTitleColor("#FFFFFF");
  contentView()->addSubview(moreBtn_);
}

std::shared_ptr<SLHomeCarTravelLastCellTableViewCell> SLHomeCarTravelLastCellTableViewCell::cellWithTableView(
    TableView& tableView) {
  if (auto reused = std::dynamic_pointer_cast<SLHomeCarTravelLastCellTableViewCell>(
          tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
    return reused;
  return std::make_shared<SLHomeCarTravelLastCellTableViewCell>(TableViewCellStyle::Default, kReuseIdentifier);
}

void SLHomeCarTravelLastCellTableViewCell::setCountry_name(const std::string& name, const std::string& countryId) {
  country_name_ = name;
  country_id_ = countryId;
  titleLab_->setText(name + "其他服务");
}

void SLHomeCarTravelLastCellTableViewCell::setMoreActionTarget(std::weak_ptr<void> target,
                                                               std::function<void()> action) {
  moreBtn_->removeAllTargets();
  moreBtn_->addTarget(std::move(target), std::move(action));
}

}  // namespace selvaro
