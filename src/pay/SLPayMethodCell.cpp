/*
 * Builds the pay-method row with fixed frames sized to the screen width, fills its logo and text
 * from a numeric pay type, and moves its selection mark by comparing the row's text with the pay
 * type the screen passes in. setPayType must run before payTypeChanged, since the comparison uses
 * the text setPayType wrote. A reused row keeps its last picture and text until setPayType
 * overwrites them, and an unknown pay type never does.
 */
#include "pay/SLPayMethodCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace selvaro {

SLPayMethodCell::SLPayMethodCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)),
      payImageView_(std::make_shared<ImageView>()),
      rightLabel_(std::make_shared<Label>()),
      selectBtn_(std::make_shared<Button>()) {
  const double width = Window::screenBounds().width;
  setFrame({0, 0, width, kHeight});
  payImageView_->setFrame({15, 10, 30, 30});
  contentView()->addSubview(payImageView_);
  rightLabel_->setFrame({65, 15, 120, 20});
  rightLabel_->setFontSize(16);
  contentView()->addSubview(rightLabel_);
  // Only a mark: the row itself takes the tap.
  selectBtn_->setFrame({width - 50, 15, 20, 20});
  selectBtn_->setUserInteractionEnabled(false);
  selectBtn_->setImage(kUnselectedImage);
  selectBtn_->setImage(kSelectedImage, ControlState::Selected);
  // Every new row starts marked, and the first payTypeChanged call sets its real state.
  selectBtn_->setSelected(true);
  contentView()->addSubview(selectBtn_);
  // A person reads the row as one choice: its picture, its name and its mark.
  addPart(payImageView_);
  addPart(rightLabel_);
  addPart(selectBtn_);
}

std::shared_ptr<SLPayMethodCell> SLPayMethodCell::cellWithTableView(TableView& tableView) {
  // Falls back to a new row when the table has nothing to reuse or the dequeued cell is not an
  // SLPayMethodCell.
  if (auto reused =
          std::dynamic_pointer_cast<SLPayMethodCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
    return reused;
  return std::make_shared<SLPayMethodCell>(TableViewCellStyle::Default, kReuseIdentifier);
}

void SLPayMethodCell::setPayType(int payType) {
  if (payType == 0) {
    payImageView_->setImageName("alipay");
    rightLabel_->setText(kAlipay);
  } else if (payType == 1) {
    payImageView_->setImageName("weixinpay");
    rightLabel_->setText(kWeChatPay);
  }
}

void SLPayMethodCell::payTypeChanged(const std::string& payType) {
  // Exact text comparison: the label must hold exactly the string the pay screen keeps, such as
  // kAlipay, for the mark to show.
  selectBtn_->setSelected(rightLabel_->text() == payType);
}

bool SLPayMethodCell::markedSelected() const { return selectBtn_->selected(); }

}  // namespace selvaro
