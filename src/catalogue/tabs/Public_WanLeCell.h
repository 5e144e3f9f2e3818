#pragma once
// The demo activity row of the closed tab screens: a route row with its own title and a price badge.

#include <memory>

#include "catalogue/tabs/Public_LuXianCell.h"

namespace selvaro {

class Public_WanLeCell : public Public_LuXianCell {
 public:
  Public_WanLeCell();

  static std::shared_ptr<Public_WanLeCell> cellWithTableView(TableView& tableView);

  std::shared_ptr<Label> moneyLabel;

  static constexpr const char* kReuseIdentifier = "wanfaCell";
};

}  // namespace selvaro
