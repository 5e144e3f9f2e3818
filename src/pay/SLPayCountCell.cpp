#include "pay/SLPayCountCell.h"

#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {
constexpr const char* kTint = "#EC3B6E";
}

SLPayCountCell::SLPayCountCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)),
      priceLabel_(std::make_shared<Label>()),
      cutButton_(std::make_shared<Button>()) {
  setFrame({0, 0, Window::screenBounds().width, 40});
  setSelectionStyle(TableViewCellSelectionStyle::None);
  auto fixed = std::make_shared<Label>("总额:");
  fixed->setFrame({15, 5, 45, 30});
  fixed->setFontSize(14);
  fixed->setTextColor(kTint);
  contentView()->addSubview(fixed);
  priceLabel_->setFrame({60, 5, 100, 30});
  priceLabel_->setFontSize(25);
  priceLabel_->setTextColor(kTint);
  contentView()->addSubview(priceLabel_);
  cutButton_->setFrame({160, 5, 130, 30});
  cutButton_->setBackgroundImage("jianjia");
  cutButton_->setTitleColor("#FFFFFF");
  cutButton_->setUserInteractionEnabled(false);
  cutButton_->setHidden(true);
  contentView()->addSubview(cutButton_);
}

std::shared_ptr<SLPayCountCell> SLPayCountCell::cellWithTableView(TableView& tableView) {
  if (auto reused =
          std::dynamic_pointer_cast<SLPayCountCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
    return reused;
  return std::make_shared<SLPayCountCell>(TableViewCellStyle::Default, kReuseIdentifier);
}

void SLPayCountCell::setCountMoney(const std::string& total, const std::string& cut) {
  const bool negative = doubleOf(Value(total)).value_or(0) < 0;
  priceLabel_->setText(negative ? std::string("￥0.01") : "￥" + total);
  const bool discounted = intOf(Value(cut)).value_or(0) != 0;
  cutButton_->setTitle(discounted ? "已优惠￥" + cut : std::string());
  cutButton_->setHidden(!discounted);
}

}  // namespace selvaro
