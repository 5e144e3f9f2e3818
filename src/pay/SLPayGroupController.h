#pragma once
// The sub-orders of a combined order, one 180 pt row each, shown as the pay screen's table header: its view is as
// high as all its rows. A tap on a row does nothing.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableViewProtocols.h"
#include "platform/ui/ViewController.h"

namespace selvaro {

class SLBaseReseverModel;
class TableView;

class SLPayGroupController : public ViewController, public TableViewDataSource, public TableViewDelegate {
 public:
  using Models = std::vector<std::shared_ptr<SLBaseReseverModel>>;

  // The nib name and bundle of the product are kept for its callers; the layout is our own.
  SLPayGroupController(std::string nibName, Models array);

  void viewDidLoad() override;

  const Models& dataArray() const { return dataArray_; }
  std::shared_ptr<TableView> payTableView() const { return payTableView_.lock(); }

  int numberOfRowsInSection(TableView& tableView, int section) override;
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

  static constexpr const char* kNibName = "SLPayGroupController";
  static constexpr double kRowHeight = 180;

 private:
  std::string nibName_;
  Models dataArray_;
  std::weak_ptr<TableView> payTableView_;
};

}  // namespace selvaro
