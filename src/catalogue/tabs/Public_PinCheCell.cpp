#include "catalogue/tabs/Public_PinCheCell.h"

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

constexpr double kCardHeight = 220;
constexpr double kPictureHeight = 130;
constexpr double kPanelWidth = 120;

std::shared_ptr<Label> addLabel(View& parent, const std::string& text, Rect frame, double size, std::string color) {
  auto label = std::make_shared<Label>(text);
  label->setFrame(frame);
  label->setFontSize(size);
  label->setTextColor(std::move(color));
  parent.addSubview(label);
  return label;
}

}  // namespace

Public_PinCheCell::Public_PinCheCell() : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier) {
  double width = Window::screenBounds().width - 20;
  setBackgroundColor("clear");

  auto card = std::make_shared<View>(Rect{10, 0, width, kCardHeight});
  card->setBackgroundColor("white");  // corner radius 5
  contentView()->addSubview(card);

  double pictureWidth = width - kPanelWidth;
  addLabel(*card, "【拼车一日游】皇居+东京大学+台湾海滨公园", {5, 0, pictureWidth - 40, 20}, 13, "darkGray");
  auto heart = std::make_shared<Button>();
  heart->setImage("icon-heart-2x");
  heart->setFrame({pictureWidth - 30, 0, 30, 20});
  card->addSubview(heart);

  auto picture = std::make_shared<ImageView>("background");
  picture->setFrame({0, 20, pictureWidth, kPictureHeight});
  card->addSubview(picture);

  auto panel = std::make_shared<View>(Rect{pictureWidth, 20, kPanelWidth, kPictureHeight});
  panel->setBackgroundColor("#000000B3");
  panel->setUserInteractionEnabled(false);
  card->addSubview(panel);
  addLabel(*panel, "出发日期", {10, 5, 100, 15}, 11, "#FFFFFF");
  addLabel(*panel, "2015-10-10", {10, 22, 100, 15}, 13, "#FFFFFF");
  addLabel(*panel, "等待拼车", {10, 45, 100, 15}, 11, "#FFFFFF");
  for (int i = 0; i < kSeats; ++i) {
    auto person = std::make_shared<ImageView>(i < waitPersonNumber ? "icon-person-1x" : "icon-person-grey-1x");
    person->setFrame({10.0 + i * 25, 65, 20, 20});
    panel->addSubview(person);
  }
  addLabel(*panel, "还差 2人", {10, 95, 100, 15}, 11, "#FFFFFF");

  double rowY = 20 + kPictureHeight + 10;
  auto clock = std::make_shared<ImageView>("icon-shijian-1x");
  clock->setFrame({5, rowY, 15, 15});
  card->addSubview(clock);
  addLabel(*card, "拼车截止时间", {25, rowY, 90, 15}, 11, "lightGray");
  addLabel(*card, "04:59", {25, rowY + 18, 90, 15}, 13, "darkGray");

  auto clock2 = std::make_shared<ImageView>("icon-shijian-1x");
  clock2->setFrame({120, rowY, 15, 15});
  card->addSubview(clock2);
  addLabel(*card, "拼车价格", {140, rowY, 90, 15}, 11, "lightGray");
  addLabel(*card, "￥50", {140, rowY + 18, 40, 15}, 13, "red");
  addLabel(*card, "/人起", {180, rowY + 18, 40, 15}, 11, "lightGray");

  auto join = std::make_shared<Button>("参与拼车");  // corner radius 3; the demo books nothing
  join->setFrame({width - 90, rowY + 5, 80, 30});
  card->addSubview(join);
}

std::shared_ptr<Public_PinCheCell> Public_PinCheCell::cellWithTableView(TableView& tableView) {
  if (auto cell =
          std::dynamic_pointer_cast<Public_PinCheCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
    return cell;
  return std::make_shared<Public_PinCheCell>();
}

}  // namespace selvaro
