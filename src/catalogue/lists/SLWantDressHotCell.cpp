#include "catalogue/lists/SLWantDressHotCell.h"

#include "app/models/SLCountryInfoModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

constexpr int kPerRow = 3;
constexpr double kButtonHeight = 35;
constexpr double kRowPitch = 45;

}  // namespace

SLWantDressHotCell::SLWantDressHotCell() : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier) {
  setBackgroundColor("#EAEAEA");
}

std::shared_ptr<SLWantDressHotCell> SLWantDressHotCell::cellWithTableView(TableView& tableView) {
  auto cell =
      std::dynamic_pointer_cast<SLWantDressHotCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
  return cell ? cell : std::make_shared<SLWantDressHotCell>();
}

Rect SLWantDressHotCell::buttonFrame(size_t i, double screenWidth) {
  double width = (screenWidth - 80) / kPerRow;
  return {20 + static_cast<double>(i % kPerRow) * (width + 10), kRowPitch * static_cast<double>(i / kPerRow), width,
          kButtonHeight};
}

void SLWantDressHotCell::setHotDatas(Value cities) {
  hotDatas_ = cities.is_array() ? std::move(cities) : Value::array();
  for (auto& button : buttons_) button->removeFromSuperview();
  buttons_.clear();
  double screenWidth = Window::screenBounds().width;
  std::weak_ptr<View> weak = weak_from_this();
  for (size_t i = 0; i < hotDatas_.size(); ++i) {
    auto button = std::make_shared<Button>(getString(hotDatas_[i], "name"));
    button->setFrame(buttonFrame(i, screenWidth));
    button->setBackgroundColor("white");
    button->setTitleColor("#000000");
    button->setTag(static_cast<int>(i));
    button->addTarget(weak, [weak, i] {
      if (auto self = std::static_pointer_cast<SLWantDressHotCell>(weak.lock())) self->itemTapped(i);
    });
    contentView()->addSubview(button);
    buttons_.push_back(button);
  }
}

void SLWantDressHotCell::itemTapped(size_t index) {
  if (index >= hotDatas_.size()) return;
  auto model = std::make_shared<SLCountryInfoModel>();
  model->setAttributes(hotDatas_[index]);
  if (auto delegate = delegate_.lock()) delegate->wantDressHotCell(*this, model);
}

}  // namespace selvaro
