#pragma once
// The total row of the pay screen: "总额:", the amount, and the discount badge.

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace selvaro {

class Button;
class Label;

class SLPayCountCell : public TableViewCell {
 public:
  explicit SLPayCountCell(TableViewCellStyle style = TableViewCellStyle::Default,
                          std::string reuseIdentifier = kReuseIdentifier);

  // A reused total row of the table, or a new one.
  static std::shared_ptr<SLPayCountCell> cellWithTableView(TableView& tableView);

  // "￥<total>", or "￥0.01" for a total below 0; the badge "已优惠￥<cut>" only when the cut's integer value is
  // not 0.
  void setCountMoney(const std::string& total, const std::string& cut);

  const std::shared_ptr<Label>& priceLabel() const { return priceLabel_; }
  const std::shared_ptr<Button>& cutButton() const { return cutButton_; }

  static constexpr const char* kReuseIdentifier = "countCell";

 private:
  std::shared_ptr<Label> priceLabel_;
  std::shared_ptr<Button> cutButton_;
};

}  // namespace selvaro
