#include "catalogue/tabs/meishiViewController.h"

namespace selvaro {

std::shared_ptr<TableViewCell> meishiViewController::cellForPage(TableView& tableView, int page,
                                                                 const IndexPath& indexPath) {
  if (page == 0) return cheyouViewController::cellForPage(tableView, page, indexPath);
  return plainCell(tableView, "美食游");
}

}  // namespace selvaro
