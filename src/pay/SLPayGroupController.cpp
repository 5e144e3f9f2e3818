#include "pay/SLPayGroupController.h"

#include "booking/models/SLReserveBlockModel.h"
#include "booking/models/SLReservePickUpModel.h"
#include "pay/SLPayGroupCell.h"
#include "platform/ui/CellNibRegistry.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace selvaro {

SLPayGroupController::SLPayGroupController(std::string nibName, Models array)
    : nibName_(std::move(nibName)), dataArray_(std::move(array)) {}

void SLPayGroupController::viewDidLoad() {
  ViewController::viewDidLoad();
  const double width = Window::screenBounds().width;
  const Rect frame{0, 0, width, kRowHeight * static_cast<double>(dataArray_.size())};
  view()->setFrame(frame);
  auto table = std::make_shared<TableView>(frame);
  table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  table->setScrollEnabled(false);
  table->setDataSource(selfAs<TableViewDataSource>());
  table->setDelegate(selfAs<TableViewDelegate>());
  view()->addSubview(table);
  payTableView_ = table;
  table->reloadData();
}

int SLPayGroupController::numberOfRowsInSection(TableView& /*tableView*/, int /*section*/) {
  return static_cast<int>(dataArray_.size());
}

std::shared_ptr<TableViewCell> SLPayGroupController::cellForRowAtIndexPath(TableView& tableView,
                                                                           const IndexPath& indexPath) {
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataArray_.size()) return nullptr;
  const auto& model = dataArray_[indexPath.row];
  if (auto* pickUp = dynamic_cast<SLReservePickUpModel*>(model.get())) {
    auto cell = tableViewCellWithClass<SLPayGroupFlyCell>(tableView);
    if (cell) cell->cellValueByPickUpModel(*pickUp);
    return cell;
  }
  if (auto* block = dynamic_cast<SLReserveBlockModel*>(model.get())) {
    auto cell = tableViewCellWithClass<SLPayGroupCell>(tableView);
    if (cell) cell->cellValueByBlockModel(*block);
    return cell;
  }
  return nullptr;
}

std::optional<double> SLPayGroupController::heightForRowAtIndexPath(TableView& /*tableView*/,
                                                                    const IndexPath& /*indexPath*/) {
  return kRowHeight;
}

}  // namespace selvaro
