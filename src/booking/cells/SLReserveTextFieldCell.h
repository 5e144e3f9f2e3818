#pragma once
// A labelled text row of the booking forms (contacts, flight, hotel, address). What the user types leaves it as
// the text notification under the row's title; a date or hour row also shows the day or hour picked in its form.
// The pay screen shows it read-only.

#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewCell.h"

namespace selvaro {

class ImageView;
class Label;
class TableView;
class TextField;

class SLReserveTextFieldCell : public TableViewCell {
 public:
  explicit SLReserveTextFieldCell(std::string reuseIdentifier = kReuseIdentifier);
  ~SLReserveTextFieldCell() override;

  static std::shared_ptr<SLReserveTextFieldCell> cellWithTableView(TableView& tableView);

  void setNameText(const std::string& name, const std::string& placeText, bool iconHideState);
  // Sets the field's text without posting, and whether the user may edit it.
  void setText(const std::string& text, bool enabledState);

  std::shared_ptr<Label> nameLabel;
  std::shared_ptr<TextField> textField;
  std::shared_ptr<ImageView> tightIcon;

  static constexpr const char* kReuseIdentifier = "baseCell";
  static constexpr const char* kDefaultPlaceholder = "请输入您的姓名";
  static constexpr const char* kArrowImage = "arrow1";
  static constexpr double kHeight = 50;

 private:
  void textDidChange();
  void dateValueChanged(const Notification& notification);
  void timeValueChanged(const Notification& notification);

  ObserverToken dateObserver_, timeObserver_;
};

}  // namespace selvaro
