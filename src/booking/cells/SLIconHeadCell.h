#pragma once
// A row with an icon and a title: the contacts heading (no field) or the coupon row, whose typed text leaves it
// as the icon-row notification.

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace selvaro {

class ImageView;
class Label;
class TableView;
class TextField;

class SLIconHeadCell : public TableViewCell {
 public:
  explicit SLIconHeadCell(std::string reuseIdentifier = kReuseIdentifier);
  ~SLIconHeadCell() override;

  static std::shared_ptr<SLIconHeadCell> cellWithTableView(TableView& tableView);

  void setImage(const std::string& imageName, const std::string& title, bool textFieldHide);
  // Sets the field's text without posting.
  void setTextFieldText(const std::string& text);

  std::shared_ptr<ImageView> iconImage;
  std::shared_ptr<Label> titleLabel;
  std::shared_ptr<TextField> textField;

  static constexpr const char* kReuseIdentifier = "iconID";
  static constexpr const char* kPlaceholder = "请输入优惠劵";
  static constexpr double kHeight = 50;

 private:
  void textDidChange();
};

}  // namespace selvaro
