#pragma once
// What the booking forms read from the booking information and draw in their tables the same way: counts typed or
// sent as text, lists of days and hours, the entry rows and the rows headed by an icon.

#include <memory>
#include <string>
#include <vector>

#include "booking/cells/SLIconHeadCell.h"
#include "booking/cells/SLReserveTextFieldCell.h"
#include "booking/models/SLBaseReseverModel.h"
#include "platform/foundation/Value.h"

namespace selvaro {

// An entry row's name and the placeholder of its field.
struct TextRow {
  const char* title;
  const char* placeholder;
};
// The contact person's rows of most forms: name, mobile, WeChat.
inline constexpr TextRow kContactRows[] = {
    {"姓名", "请输入联系人姓名"}, {"手机", "请输入联系人手机号码"}, {"微信", "请输入联系人微信号"}};

// A count as a number; anything that names none counts 0.
long long integerOf(const std::string& text);
// Every item of a list as text; not a list, nothing.
std::vector<std::string> textsOf(const Value& list);
// A short message over the screen.
void toast(const std::string& text);

// A row with a name and an entry field showing text.
std::shared_ptr<SLReserveTextFieldCell> textFieldCell(TableView& tableView, const char* title, const char* placeholder,
                                                      const std::string& text);
// A white row with an icon and a title, with or without its own entry field.
std::shared_ptr<SLIconHeadCell> iconHeadCell(TableView& tableView, const char* image, const char* title,
                                             bool hidesField);

// The coupon row: its field shows the code the model holds whenever it is drawn, since the row may come from the
// reuse pool it shares with the contacts heading, and the code it shows is the one the order will carry.
std::shared_ptr<SLIconHeadCell> couponCell(TableView& tableView, const char* title, const std::string& coupon);

// The contact block's row: its icon head (row 0), then the name, mobile and WeChat rows as the model holds them.
std::shared_ptr<TableViewCell> contactCell(TableView& tableView, int row, const SLBaseReseverModel& model,
                                           const TextRow (&rows)[3] = kContactRows);

}  // namespace selvaro
