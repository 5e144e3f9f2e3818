#pragma once
// A pay-method row of the pay screen: the method's logo, its text (which is also the row's pay-type value) and
// the round selection mark. The pay screen tells each row the current pay type; the row reacts to nothing else.

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace selvaro {

class Button;
class ImageView;
class Label;

class SLPayMethodCell : public TableViewCell {
 public:
  explicit SLPayMethodCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           std::string reuseIdentifier = kReuseIdentifier);

  // A reused pay-method row of the table, or a new one.
  static std::shared_ptr<SLPayMethodCell> cellWithTableView(TableView& tableView);

  // 0 Alipay, 1 WeChat Pay; any other value leaves the row as it is.
  void setPayType(int payType);
  // Marks the row selected exactly when its text is the given pay type.
  void payTypeChanged(const std::string& payType);
  bool markedSelected() const;

  const std::shared_ptr<ImageView>& payImageView() const { return payImageView_; }
  const std::shared_ptr<Label>& rightLabel() const { return rightLabel_; }
  const std::shared_ptr<Button>& selectBtn() const { return selectBtn_; }

  static constexpr const char* kReuseIdentifier = "payCell";
  static constexpr const char* kAlipay = "使用支付宝";
  static constexpr const char* kWeChatPay = "使用微信支付";
  static constexpr const char* kSelectedImage = "xuan1";
  static constexpr const char* kUnselectedImage = "xuan2";
  static constexpr double kHeight = 50;

 private:
  std::shared_ptr<ImageView> payImageView_;
  std::shared_ptr<Label> rightLabel_;
  std::shared_ptr<Button> selectBtn_;
};

}  // namespace selvaro
