#pragma once
// The products of one service type in one city (or of one hot car-tour group), five a page from /service/plist,
// with a load-more footer under the rows; a tapped row opens the product's page.
//
// The opener creates it, sets country_info and theme (for a hot car-tour group also hotComeIn, theme "locals"
// and tags_id) and pushes it; the first page is asked for when the view loads.

#include <memory>
#include <string>
#include <vector>

#include "app/api/BaseServiceDelegate.h"
#include "app/ui/SLBaseViewController.h"
#include "platform/ui/TableViewProtocols.h"

namespace selvaro {

class Label;
class LoadMoreFooter;
class SLCountryInfoModel;
class SLProListItemModel;
class SLProductListService;
class TableView;

class SLProductListViewController : public SLBaseViewController,
                                    public TableViewDataSource,
                                    public TableViewDelegate,
                                    public OnResponseSuccess,
                                    public OnResponseFailed {
 public:
  SLProductListViewController();
  ~SLProductListViewController() override;

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  std::shared_ptr<SLCountryInfoModel> country_info() const { return country_info_; }
  void setCountry_info(std::shared_ptr<SLCountryInfoModel> model) { country_info_ = std::move(model); }
  // A service-type code, or empty for the other services.
  const std::string& theme() const { return theme_; }
  void setTheme(std::string theme) { theme_ = std::move(theme); }
  // The group's name_en; sent only with hotComeIn.
  const std::string& tags_id() const { return tags_id_; }
  void setTags_id(std::string tags) { tags_id_ = std::move(tags); }
  bool isHotComeIn() const { return hotComeIn_; }
  void setHotComeIn(bool hot) { hotComeIn_ = hot; }

  // The screen title for a theme code.
  static std::string titleForTheme(const std::string& theme);

  // Asks for page pageNo (through a new service).
  void loadProductList();
  // The footer's refreshing handler: the next page.
  void loadMoreProducts();

  void onResponseSuccess(const ServiceResult& result) override;
  // A page that could not be fetched: what is shown stays, and the footer asks for the same page again.
  void onResponseFailed(const ServiceError& error) override;

  int numberOfRowsInSection(TableView& tableView, int section) override;
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

  int pageNo() const { return pageNo_; }
  int pageSize() const { return pageSize_; }
  const std::vector<std::shared_ptr<SLProListItemModel>>& proListArray() const { return proListArray_; }
  // Null until the view is loaded.
  std::shared_ptr<TableView> proListTable() const { return proListTable_; }
  // Null until the first reply that needed one; kept after it is taken off the table.
  std::shared_ptr<LoadMoreFooter> footerView() const { return footerView_; }
  std::shared_ptr<SLProductListService> productLS() const { return productLS_; }
  std::shared_ptr<Label> titleLabel() const { return titleLabel_; }

  static constexpr int kPageSize = 5;
  static constexpr double kRowHeight = 260;
  static constexpr const char* kNoCityIdsTip = "该城市无该类型数据";
  static constexpr const char* kLoadingText = "请求产品数据..";
  static constexpr const char* kEmptyToast = "无该城市商品信息";

 private:
  void buildTopBar();

  std::shared_ptr<SLCountryInfoModel> country_info_;
  std::string theme_;
  std::string tags_id_;
  bool hotComeIn_ = false;
  int pageNo_ = 1;
  int pageSize_ = kPageSize;
  std::vector<std::shared_ptr<SLProListItemModel>> proListArray_;
  std::shared_ptr<TableView> proListTable_;
  std::shared_ptr<SLProductListService> productLS_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<LoadMoreFooter> footerView_;
};

}  // namespace selvaro
