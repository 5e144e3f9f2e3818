#include "pay/SLPayGroupCell.h"

#include "booking/models/SLReserveBlockModel.h"
#include "booking/models/SLReservePickUpModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace selvaro {

SLPayGroupCell::SLPayGroupCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  const double width = Window::screenBounds().width;
  setFrame({0, 0, width, kHeight});
  setSelectionStyle(TableViewCellSelectionStyle::None);
  auto bg = std::make_shared<View>(Rect{0, 0, width, kHeight - 10});
  bg->setUserInteractionEnabled(false);
  contentView()->addSubview(bg);
  bgView_ = bg;
  auto image = std::make_shared<ImageView>();
  image->setFrame({0, 0, 60, 60});
  contentView()->addSubview(image);
  typeImageView_ = image;
  typelable_ = addLabel({5, 60, 70, 20}, 13, "#FFFFFF");
  oIdLable_ = addLabel({85, 5, width - 100, 20}, 12, "#FFFFFF");
  tittleLable_ = addLabel({85, 30, width - 100, 40}, 16, "#FFFFFF");
  timeLable_ = addLabel({85, 80, width - 100, 20}, 13, "#FFFFFF");
  startLable_ = addLabel({85, 105, width - 100, 20}, 13, "#FFFFFF");
  endLable_ = addLabel({85, 130, width - 100, 20}, 13, "#FFFFFF");
}

std::shared_ptr<Label> SLPayGroupCell::addLabel(Rect frame, double fontSize, const char* color) {
  auto label = std::make_shared<Label>();
  label->setFrame(frame);
  label->setFontSize(fontSize);
  label->setTextColor(color);
  contentView()->addSubview(label);
  return label;
}

void SLPayGroupCell::cellValueByBlockModel(const SLReserveBlockModel& model) {
  if (auto bg = bgView()) bg->setBackgroundColor("#F18434");
  if (auto image = typeImageView()) image->setImageName("baocheD");
  if (auto l = oIdLable()) l->setText("订单号:" + model.ordid());
  if (auto l = typelable()) l->setText("包车畅游");
  if (auto l = tittleLable()) l->setText(model.title());
  if (auto l = timeLable()) l->setText("出发时间: " + model.date());
  if (auto l = startLable()) l->setText("出发地点: " + model.address());
  if (auto l = endLable()) l->setText("人数: " + model.person());
}

SLPayGroupFlyCell::SLPayGroupFlyCell() : SLPayGroupCell(kClassName) {
  countLable_ = addLabel({85, 155, Window::screenBounds().width - 100, 20}, 13, "#FFFFFF");
}

void SLPayGroupFlyCell::cellValueByPickUpModel(const SLReservePickUpModel& model) {
  const bool pickUp = model.raw("otype").is_null() || model.otype() == "接机";
  if (auto bg = bgView()) bg->setBackgroundColor("#019FE8");
  if (auto image = typeImageView()) image->setImageName("jiesongjiD");
  if (auto l = oIdLable()) l->setText("订单号:" + model.ordid());
  if (auto l = typelable()) l->setText("接送机");
  if (auto l = startLable()) l->setText("起点: " + (pickUp ? model.airport() : model.hotel_name()));
  if (auto l = endLable()) l->setText("终点: " + (pickUp ? model.hotel_name() : model.airport()));
  if (auto l = tittleLable()) l->setText(model.title());
  if (auto l = timeLable()) l->setText("航班到达时间: " + model.date());
  if (auto l = countLable()) l->setText("人数: " + model.person());
}

}  // namespace selvaro
