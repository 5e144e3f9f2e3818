#include "booking/ReserveFormRows.h"

#include <algorithm>

#include "app/util/Selvaro.h"

namespace selvaro {

long long integerOf(const std::string& text) { return intOf(Value(text)).value_or(0); }

std::vector<std::string> textsOf(const Value& list) {
  std::vector<std::string> out;
  if (!list.is_array()) return out;
  for (const auto& v : list) out.push_back(textOf(v));
  return out;
}

void toast(const std::string& text) { Selvaro::sharedInstance().showUIPromptJustMessage(text, true); }

std::shared_ptr<SLReserveTextFieldCell> textFieldCell(TableView& tableView, const char* title, const char* placeholder,
                                                      const std::string& text) {
  auto cell = SLReserveTextFieldCell::cellWithTableView(tableView);
  cell->setNameText(title, placeholder, true);
  cell->setText(text, true);
  return cell;
}

std::shared_ptr<SLIconHeadCell> iconHeadCell(TableView& tableView, const char* image, const char* title,
                                             bool hidesField) {
  auto cell = SLIconHeadCell::cellWithTableView(tableView);
  cell->setImage(image, title, hidesField);
  cell->setBackgroundColor("white");
  return cell;
}

std::shared_ptr<SLIconHeadCell> couponCell(TableView& tableView, const char* title, const std::string& coupon) {
  auto cell = iconHeadCell(tableView, "youhuiquan", title, false);
  cell->setTextFieldText(coupon);
  return cell;
}

std::shared_ptr<TableViewCell> contactCell(TableView& tableView, int row, const SLBaseReseverModel& model,
                                           const TextRow (&rows)[3]) {
  if (row <= 0) return iconHeadCell(tableView, "lianxiren", "出行联系人信息", true);
  int index = std::min(row, 3) - 1;
  return textFieldCell(tableView, rows[index].title, rows[index].placeholder,
                       index == 0   ? model.name()
                       : index == 1 ? model.telephone()
                                    : model.weixin());
}

}  // namespace selvaro
