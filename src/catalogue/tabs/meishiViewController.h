#pragma once
// The food demo screen of the closed tab variant: the route rows on page 0, plain "美食游" rows on the others.

#include "catalogue/tabs/cheyouViewController.h"

namespace selvaro {

class meishiViewController : public cheyouViewController {
 protected:
  std::shared_ptr<TableViewCell> cellForPage(TableView& tableView, int page, const IndexPath& indexPath) override;
};

}  // namespace selvaro
