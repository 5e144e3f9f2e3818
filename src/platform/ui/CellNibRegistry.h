#pragma once
// Cells laid out by a design named after their class: on the phone an interface file in the application bundle,
// here a factory registered under the class name. tableViewCellWithClass dequeues such a cell from a table by the
// class name, registering the design with the table on first use (the product's table-cell category).

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace selvaro {

class CellNibRegistry {
 public:
  using Factory = std::function<std::shared_ptr<TableViewCell>()>;

  static CellNibRegistry& shared();

  // Any thread; a later registration under the same name replaces the earlier one.
  void registerNib(const std::string& className, Factory factory);
  template <class T>
  void registerNib(const std::string& className) {
    registerNib(className, [] { return std::make_shared<T>(); });
  }
  Factory nib(const std::string& className) const;
  void reset();

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Factory> nibs_;
};

// A reused cell of the table with the reuse identifier className, else one made from the design of that name
// (awakeFromNib runs on it). Null when the table has none to reuse and no design has the name.
std::shared_ptr<TableViewCell> tableViewCellWithClass(const std::string& className, TableView& tableView);

// The same for a cell class T naming itself with `static constexpr const char* kClassName`. Without a
// registered design, the class itself is the design.
template <class T>
std::shared_ptr<T> tableViewCellWithClass(TableView& tableView) {
  const std::string name = T::kClassName;
  if (!tableView.hasCellFactory(name) && !CellNibRegistry::shared().nib(name)) {
    tableView.registerCellFactory(name, [] {
      auto cell = std::make_shared<T>();
      cell->awakeFromNib();
      return cell;
    });
  }
  return std::dynamic_pointer_cast<T>(tableViewCellWithClass(name, tableView));
}

}  // namespace selvaro
