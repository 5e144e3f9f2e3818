#include "platform/ui/CellNibRegistry.h"

namespace selvaro {

CellNibRegistry& CellNibRegistry::shared() {
  static CellNibRegistry registry;
  return registry;
}

void CellNibRegistry::registerNib(const std::string& className, Factory factory) {
  std::lock_guard lock(mutex_);
  nibs_[className] = std::move(factory);
}

CellNibRegistry::Factory CellNibRegistry::nib(const std::string& className) const {
  std::lock_guard lock(mutex_);
  auto it = nibs_.find(className);
  return it != nibs_.end() ? it->second : nullptr;
}

void CellNibRegistry::reset() {
  std::lock_guard lock(mutex_);
  nibs_.clear();
}

std::shared_ptr<TableViewCell> tableViewCellWithClass(const std::string& className, TableView& tableView) {
  if (auto cell = tableView.dequeueReusableCellWithIdentifier(className)) return cell;
  if (tableView.hasCellFactory(className)) return nullptr;
  auto nib = CellNibRegistry::shared().nib(className);
  if (!nib) return nullptr;
  tableView.registerCellFactory(className, [nib] {
    auto cell = nib();
    if (cell) cell->awakeFromNib();
    return cell;
  });
  return tableView.dequeueReusableCellWithIdentifier(className);
}

}  // namespace selvaro
