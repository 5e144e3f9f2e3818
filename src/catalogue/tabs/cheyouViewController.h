#pragma once
// The demo screen of the closed tab variant: three page buttons over a horizontal pager of three tables with
// fixed sample rows. A table is built the first time its page shows. Subclasses change only the rows.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableViewProtocols.h"
#include "platform/ui/ViewController.h"

namespace selvaro {

class Button;
class ScrollView;
class TableView;

class cheyouViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
 public:
  void viewDidLoad() override;

  // A page button: the marker moves under it and the pager scrolls to its page.
  void pageButtonTapped(int index);
  // The page the pager rests on, built if needed, with the marker under its button.
  void pageShown(int page);

  // TableViewDataSource
  int numberOfRowsInSection(TableView& tableView, int section) override;
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

  std::shared_ptr<TableView> tableView0, tableView1, tableView2;
  std::shared_ptr<View> topMoveLineView;
  std::shared_ptr<ScrollView> scrollView;
  std::vector<std::shared_ptr<Button>> arrayButton;

  static constexpr int kPages = 3;
  static constexpr int kRowsPerPage = 10;
  static constexpr double kMarkerSeconds = 0.25;

 protected:
  // The row of a page; the route row on page 0 for every screen.
  virtual std::shared_ptr<TableViewCell> cellForPage(TableView& tableView, int page, const IndexPath& indexPath);
  // A plain row showing the text, reuse identifier "cell".
  static std::shared_ptr<TableViewCell> plainCell(TableView& tableView, const std::string& text);

 private:
  std::shared_ptr<TableView>& tableForPage(int page);
  void buildTable(int page);
  int pageOf(const TableView& tableView) const;
  void moveMarker(int index);
};

}  // namespace selvaro
