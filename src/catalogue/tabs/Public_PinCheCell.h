#pragma once
// The demo carpool row of the closed tab screens: a card with a picture, the departure date, the persons still
// awaited, the deadline and the price, and a "参与拼车" button that does nothing.

#include <memory>

#include "platform/ui/TableViewCell.h"

namespace selvaro {

class TableView;

class Public_PinCheCell : public TableViewCell {
 public:
  Public_PinCheCell();

  static std::shared_ptr<Public_PinCheCell> cellWithTableView(TableView& tableView);

  int waitPersonNumber = 2;

  static constexpr const char* kReuseIdentifier = "MainCell";
  static constexpr int kSeats = 4;
};

}  // namespace selvaro
