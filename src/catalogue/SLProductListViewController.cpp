#include "catalogue/SLProductListViewController.h"

#include "app/api/services/CatalogueServices.h"
#include "app/models/SLCountryInfoModel.h"
#include "app/models/SLProListItemModel.h"
#include "app/util/SLTipView.h"
#include "app/util/Selvaro.h"
#include "catalogue/CatalogueTopBar.h"
#include "catalogue/SLWebViewController.h"
#include "catalogue/home/SLProductListCell.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {


// The list's service, which also tells the screen when a page could not be fetched at all, so that a pull can
// ask for it again instead of leaving the footer loading for good. The network message shows as for any service.
class ProductListPageService : public SLProductListService {
 public:
  void processResponseObjectFailed(const ServiceError& error) override {
    SLProductListService::processResponseObjectFailed(error);
    forwardFailure(error);
  }
};

// country_id and city_id are sent as they are; only a member never set (or a JSON null) means "no such city".
bool hasId(const SLCountryInfoModel& model, const char* name) { return !model.raw(name).is_null(); }

}  // namespace

SLProductListViewController::SLProductListViewController() = default;

SLProductListViewController::~SLProductListViewController() {
  // The footer observes the table it is attached to; it must let go of it first.
  if (proListTable_) proListTable_->setLoadMoreFooter(nullptr);
}

std::string SLProductListViewController::titleForTheme(const std::string& theme) {
  static const std::pair<const char*, const char*> kTitles[] = {
      {"locals", "车游路线"}, {"car", "包车畅游"}, {"traffic", "接送机"}, {"hotel", "结伴拼车"},
      {"ticket", "美食娱乐"}, {"mp", "门票"},      {"match", "配套服务"}};
  for (const auto& [code, title] : kTitles)
    if (theme == code) return title;
  return theme.empty() ? "其他服务" : theme;
}

void SLProductListViewController::viewDidLoad() {
  SLBaseViewController::viewDidLoad();
  Rect screen = Window::screenBounds();
  view()->setBackgroundColor("#F0F0F0");
  setTitle(titleForTheme(theme_));

  proListTable_ = std::make_shared<TableView>(Rect{0, CatalogueTopBar::kHeight, screen.width, screen.height - CatalogueTopBar::kHeight});
  proListTable_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  proListTable_->setRowHeight(kRowHeight);
  proListTable_->setTableHeaderView(std::make_shared<View>(Rect{0, 0, screen.width, 10}));
  proListTable_->setDataSource(selfAs<TableViewDataSource>());
  proListTable_->setDelegate(selfAs<TableViewDelegate>());
  view()->addSubview(proListTable_);

  buildTopBar();
  loadProductList();
}

void SLProductListViewController::buildTopBar() {
  std::weak_ptr<SLProductListViewController> weak = selfAs<SLProductListViewController>();
  auto top = CatalogueTopBar::addTo(*view(), titleForTheme(theme_), [weak] {
    if (auto self = weak.lock()) self->backAction();
  });
  titleLabel_ = top.title;
  setBackControl(top.back);
}

void SLProductListViewController::loadProductList() {
  auto service = std::make_shared<ProductListPageService>();
  service->setDelegate(selfAs<BaseServiceDelegate>());
  productLS_ = service;

  if (!country_info_ || !hasId(*country_info_, "country_id") || !hasId(*country_info_, "city_id")) {
    SLTipView::ShowTipViewWithText(kNoCityIdsTip, *view());
    return;
  }
  std::string countryId = country_info_->country_id();
  std::string cityId = country_info_->city_id();
  std::string page = std::to_string(pageNo_);
  std::string size = std::to_string(pageSize_);
  std::string salt = Settings::shared().get("signing_salt");

  Params params{
      {"country_id", countryId}, {"city_id", cityId}, {"theme", theme_}, {"pageNo", page}, {"pageSize", size}};
  SignatureArray array;
  if (hotComeIn_) {
    params["tags_id"] = tags_id_;
    array = {theme_, countryId, cityId, tags_id_, page, size, salt};
  } else {
    array = {theme_, countryId, cityId, page, size, salt};
  }
  if (pageNo_ == 1) Selvaro::sharedInstance().showUIPromptMessage(kLoadingText, true);
  service->postProductList(params, array);
}

void SLProductListViewController::loadMoreProducts() {
  ++pageNo_;
  loadProductList();
}

void SLProductListViewController::onResponseSuccess(const ServiceResult& result) {
  const Value& data = result.payload;
  long long count = getInt(data, "count");
  auto held = static_cast<long long>(proListArray_.size());

  // Measured against what was held before this page, so the page that completes the list keeps the footer and
  // only the next, empty page takes it away.
  if (count > held && count >= kPageSize) {
    if (!footerView_ && proListTable_) {
      footerView_ = std::make_shared<LoadMoreFooter>();
      std::weak_ptr<SLProductListViewController> weak = selfAs<SLProductListViewController>();
      footerView_->setRefreshingTarget(weak, [weak] {
        if (auto self = weak.lock()) self->loadMoreProducts();
      });
      proListTable_->setLoadMoreFooter(footerView_);
    }
  } else if (proListTable_ && proListTable_->loadMoreFooter()) {
    proListTable_->setLoadMoreFooter(nullptr);
  }
  if (footerView_) footerView_->endRefreshing();

  if (const Value* list = getMember(data, "list"); list && list->is_array()) {
    for (const auto& entry : *list) {
      if (!entry.is_object()) continue;
      auto item = std::make_shared<SLProListItemModel>();
      item->setAttributes(entry);
      proListArray_.push_back(item);
    }
  }
  if (proListTable_) proListTable_->reloadData();
  if (count == 0) Selvaro::sharedInstance().showUIPromptJustMessage(kEmptyToast, true);
}

void SLProductListViewController::onResponseFailed(const ServiceError& /*error*/) {
  if (!footerView_ || !footerView_->isRefreshing()) return;
  footerView_->endRefreshing();
  if (pageNo_ > 1) --pageNo_;
}

void SLProductListViewController::viewWillDisappear(bool animated) {
  SLBaseViewController::viewWillDisappear(animated);
  Selvaro::sharedInstance().hideAllUIPromptMessage(true);
}

void SLProductListViewController::viewDidDisappear(bool animated) {
  SLBaseViewController::viewDidDisappear(animated);
  if (productLS_) productLS_->setDelegate({});
}

int SLProductListViewController::numberOfRowsInSection(TableView& /*tableView*/, int /*section*/) {
  return static_cast<int>(proListArray_.size());
}

std::shared_ptr<TableViewCell> SLProductListViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                                  const IndexPath& indexPath) {
  auto cell = SLProductListCell::cellWithTableView(tableView);
  if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < proListArray_.size())
    cell->setProModel(proListArray_[indexPath.row]);
  return cell;
}

void SLProductListViewController::didSelectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& indexPath) {
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= proListArray_.size()) return;
  const auto& product = proListArray_[indexPath.row];
  auto page = ViewController::create<SLWebViewController>();
  page->setId(product->id());
  page->setTheme(product->theme());
  if (auto nav = navigationController()) nav->pushViewController(page, true);
}

}  // namespace selvaro
