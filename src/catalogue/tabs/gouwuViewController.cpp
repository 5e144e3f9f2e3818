#include "catalogue/tabs/gouwuViewController.h"

namespace selvaro {

std::shared_ptr<TableViewCell> gouwuViewController::cellForPage(TableView& tableView, int page,
                                                                const IndexPath& indexPath) {
  if (page == 0) return cheyouViewController::cellForPage(tableView, page, indexPath);
  return plainCell(tableView, "购物游");
}

}  // namespace selvaro
