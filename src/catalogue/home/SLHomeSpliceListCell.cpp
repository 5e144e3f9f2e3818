#include "catalogue/home/SLHomeSpliceListCell.h"

#include "app/models/SLHomeSpliceModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

std::shared_ptr<Label> label(View& parent, Rect frame, double fontSize, const char* color, std::string text = "") {
  auto l = std::make_shared<Label>(std::move(text));
  l->setFrame(frame);
  l->setFontSize(fontSize);
  l->setTextColor(color);
  parent.addSubview(l);
  return l;
}

}  // namespace

SLHomeSpliceListCell::SLHomeSpliceListCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)),
      bgImageView_(std::make_shared<ImageView>()),
      foreImageView_(std::make_shared<ImageView>(kPlaceholder)),
      comeInBtn_(std::make_shared<Button>(kComeInTitle)) {
  const double width = Window::screenBounds().width;
  const double cardWidth = width - 20;
  setFrame({0, 0, width, 230});
  setSelectionStyle(TableViewCellSelectionStyle::None);
  setBackgroundColor("clear");

  auto card = std::make_shared<View>(Rect{10, 10, cardWidth, 220});
  card->setBackgroundColor("#FFFFFF");
  contentView()->addSubview(card);

  topLabel_ = label(*card, {10, 10, cardWidth - 20, 20}, 13, "#4A4A4A");

  bgImageView_->setFrame({0, 40, cardWidth, 130});
  card->addSubview(bgImageView_);
  auto ground = std::make_shared<View>(Rect{0, 40, cardWidth - 110, 130});
  ground->setBackgroundColor("#FFFFFF");
  card->addSubview(ground);
  foreImageView_->setFrame({0, 40, cardWidth - 110, 130});
  card->addSubview(foreImageView_);
  auto heart = std::make_shared<ImageView>("icon-heart-2x");
  heart->setFrame({10, 50, 20, 20});
  card->addSubview(heart);

  auto panel = std::make_shared<View>(Rect{cardWidth - 130, 40, 130, 130});
  panel->setBackgroundColor("rgba(74,74,74,0.95)");
  card->addSubview(panel);
  label(*panel, {10, 8, 110, 15}, 11, "#FFFFFF", "出发日期");
  goTimeDetail_ = label(*panel, {10, 25, 110, 20}, 16, "#FFFFFF");
  auto line = std::make_shared<View>(Rect{10, 55, 110, 0.5});
  line->setBackgroundColor("lightGray");
  panel->addSubview(line);
  label(*panel, {10, 62, 110, 15}, 11, "#FFFFFF", "等待拼车");
  for (int i = 0; i < 4; ++i) {
    auto icon = std::make_shared<ImageView>();
    icon->setFrame({10.0 + 25 * i, 82, 18, 18});
    panel->addSubview(icon);
    personIcons_.push_back(icon);
  }
  lastPersonNum_ = label(*panel, {10, 106, 110, 15}, 11, "#FFFFFF");

  auto clock1 = std::make_shared<ImageView>("icon-shijian-1x");
  clock1->setFrame({10, 176, 12, 12});
  card->addSubview(clock1);
  label(*card, {26, 175, 100, 14}, 11, "#9B9B9B", "拼车截止时间");
  overTimes_ = label(*card, {10, 192, 130, 20}, 15, "#4A4A4A");
  auto clock2 = std::make_shared<ImageView>("icon-shijian-1x");
  clock2->setFrame({140, 176, 12, 12});
  card->addSubview(clock2);
  label(*card, {156, 175, 100, 14}, 11, "#9B9B9B", "拼车价格");
  moneyLabel_ = label(*card, {140, 192, 70, 20}, 14, "#E2004A");
  label(*card, {210, 192, 40, 20}, 11, "#9B9B9B", "/人起");

  comeInBtn_->setFrame({cardWidth - 90, 180, 80, 30});
  comeInBtn_->setTitleColor("#FFFFFF");
  comeInBtn_->setBackgroundColor("#00A0EA");
  card->addSubview(comeInBtn_);

  setWaitPersonNumber(waitPersonNumber_);
}

void SLHomeSpliceListCell::setModel(std::shared_ptr<SLHomeSpliceModel> model) {
  model_ = std::move(model);
  if (!model_) return;
  topLabel_->setText(model_->title());
  goTimeDetail_->setText(model_->date());
  overTimes_->setText(model_->end_time());
  moneyLabel_->setText("￥" + model_->price());
  lastPersonNum_->setText("还差 " + model_->nums() + "人");
  bgImageView_->setImageWithURL(model_->pic(), "");
  foreImageView_->setImageWithURL(model_->pic(), kPlaceholder);
}

void SLHomeSpliceListCell::setTarget(std::weak_ptr<void> target, std::function<void(Button&)> action, int tag) {
  comeInBtn_->removeAllTargets();
  comeInBtn_->setTag(tag);
  Button* button = comeInBtn_.get();
  comeInBtn_->addTarget(std::move(target), [button, action = std::move(action)] { action(*button); });
}

void SLHomeSpliceListCell::setWaitPersonNumber(int n) {
  waitPersonNumber_ = n;
  for (int i = 0; i < static_cast<int>(personIcons_.size()); ++i)
    personIcons_[i]->setImageName(i < n ? "icon-person-1x" : "icon-person-grey-1x");
}

}  // namespace selvaro
