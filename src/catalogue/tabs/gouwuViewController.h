#pragma once
// The shopping demo screen of the closed tab variant: the route rows on page 0, plain "购物游" rows on the others.

#include "catalogue/tabs/cheyouViewController.h"

namespace selvaro {

class gouwuViewController : public cheyouViewController {
 protected:
  std::shared_ptr<TableViewCell> cellForPage(TableView& tableView, int page, const IndexPath& indexPath) override;
};

}  // namespace selvaro
