#include "catalogue/SLHomeViewController.h"

#include <utf8proc.h>

#include <algorithm>

#include "app/api/services/CatalogueServices.h"
#include "app/models/SLCountryInfoModel.h"
#include "app/models/SLHomeHotCarModel.h"
#include "app/models/SLHomeSpliceModel.h"
#include "app/session/SessionRecord.h"
#include "app/ui/Screens.h"
#include "app/ui/login/LoginFlow.h"
#include "app/util/Selvaro.h"
#include "catalogue/SLProductListViewController.h"
#include "catalogue/SLSaoyiSaoViewController.h"
#include "catalogue/SLWantDressViewController.h"
#include "catalogue/SLWebViewController.h"
#include "catalogue/home/SLHomeCarTravelLastCellTableViewCell.h"
#include "catalogue/home/SLHomeSpliceListCell.h"
#include "platform/device/Geocoder.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

Rect screen() { return Window::screenBounds(); }

std::string salt() { return Settings::shared().get("signing_salt"); }

// A member the reply never gave, or gave as null.
bool isUnset(const SLCountryInfoModel& model, const char* key) { return !model.has(key) || model.raw(key).is_null(); }

// The platform lower-cases a country name as a whole, in every script that has case, without the rules of any one
// locale. Bytes that are not UTF-8 pass unchanged.
std::string lowercased(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  auto left = static_cast<utf8proc_ssize_t>(text.size());
  while (left > 0) {
    utf8proc_int32_t point = 0;
    utf8proc_ssize_t used = utf8proc_iterate(bytes, left, &point);
    if (used <= 0) {
      out += static_cast<char>(*bytes);
      ++bytes;
      --left;
      continue;
    }
    // U+0130 lower-cases to "i" followed by a combining dot above, as the platform has it outside Turkish.
    if (point == 0x130) {
      out += "i\xCC\x87";
    } else {
      utf8proc_uint8_t encoded[4];
      utf8proc_ssize_t n = utf8proc_encode_char(utf8proc_tolower(point), encoded);
      out.append(reinterpret_cast<const char*>(encoded), static_cast<size_t>(n));
    }
    bytes += used;
    left -= used;
  }
  return out;
}

}  // namespace

SLHomeViewController::SLHomeViewController() = default;
SLHomeViewController::~SLHomeViewController() = default;

void SLHomeViewController::init() {
  SLBaseViewController::init();
  country_info_ = std::make_shared<SLCountryInfoModel>();
  country_info_->setName(kTitle);
  isQuit_ = false;
}

// --- Requests ---

void SLHomeViewController::setCountry_info(std::shared_ptr<SLCountryInfoModel> model) {
  country_info_ = std::move(model);
  requestCityTheme();
}

void SLHomeViewController::requestCityTheme() {
  if (!country_info_) country_info_ = std::make_shared<SLCountryInfoModel>();
  auto& city = *country_info_;
  // An unknown city becomes city "1" for good: the later requests and the screens opened from here carry it too.
  if (isUnset(city, "country_id") || city.country_id().empty()) city.setCountry_id("1");
  if (isUnset(city, "city_id") || city.city_id().empty()) city.setCity_id("1");
  std::string countryId = city.country_id();
  std::string cityId = city.city_id();
  Selvaro::sharedInstance().showUIPromptMessage(kThemeWaiting, true);
  cityThemeService_ = std::make_shared<SLCityThemeService>();
  cityThemeService_->setDelegate(selfAs<BaseServiceDelegate>());
  awaiting_[kTheme] = true;
  dropped_[kTheme] = false;
  cityThemeService_->postCountPriceDress({{"country_id", countryId}, {"city_id", cityId}}, {countryId, cityId, salt()});
}

void SLHomeViewController::requestHotCar() {
  if (!country_info_) country_info_ = std::make_shared<SLCountryInfoModel>();
  auto& city = *country_info_;
  if (isUnset(city, "country_id")) city.setCountry_id("");
  if (isUnset(city, "city_id")) city.setCity_id("");
  std::string countryId = city.country_id();
  std::string cityId = city.city_id();
  Selvaro::sharedInstance().showUIPromptMessage(kHotCarWaiting, true);
  cityHotCarService_ = std::make_shared<SLCityHotCarService>();
  cityHotCarService_->setDelegate(selfAs<BaseServiceDelegate>());
  awaiting_[kHotCar] = true;
  dropped_[kHotCar] = false;
  cityHotCarService_->postHotCarDress({{"country_id", countryId}, {"city_id", cityId}}, {countryId, cityId, salt()});
}

void SLHomeViewController::requestShareCar() {
  if (!country_info_) return;
  auto& city = *country_info_;
  // Before the first location fix the city is not known yet: nothing to ask for.
  if (isUnset(city, "country_id") && isUnset(city, "city_id")) return;
  std::string countryId = city.country_id();
  std::string cityId = city.city_id();
  Selvaro::sharedInstance().showUIPromptMessage(kShareWaiting, true);
  cityShare_ = std::make_shared<SLCityShareCarService>();
  cityShare_->setDelegate(selfAs<BaseServiceDelegate>());
  awaiting_[kShare] = true;
  dropped_[kShare] = false;
  cityShare_->postOrderAddDress({{"country_id", countryId}, {"city_id", cityId}}, {countryId, cityId, salt()});
}

// --- Replies ---

void SLHomeViewController::onResponseCityThemeSuccess(const ServiceResult& result) {
  awaiting_[kTheme] = false;
  if (isQuit_) return;
  view();
  const Value* theme = getMember(result.payload, "theme");
  if (theme == nullptr || !theme->is_array() || theme->empty()) {
    openCitySelectionForEmptyCity();
    return;
  }
  backImageView_->setImageWithURL(getString(result.payload, "image"), kBackImage);
  std::vector<std::string> codes;
  for (const auto& code : *theme)
    if (code.is_string()) codes.push_back(code.get<std::string>());
  headerView_->setButtonItemsWithArray(codes);
  requestHotCar();
}

void SLHomeViewController::openCitySelectionForEmptyCity() {
  auto nav = navigationController();
  if (!nav) return;
  auto below = screenBelow();
  if (std::dynamic_pointer_cast<SLWantDressViewController>(below)) {
    nav->popToViewController(below, true);
    return;
  }
  auto selection = ViewController::create<SLWantDressViewController>();
  selection->setLocationCityNoPro(true);
  isQuit_ = true;
  nav->pushViewController(selection, true);
}

void SLHomeViewController::onResponseHotCarSuccess(const ServiceResult& result) {
  awaiting_[kHotCar] = false;
  view();
  arrayDatas0_.clear();
  if (result.payload.is_array()) {
    for (const auto& group : result.payload) {
      auto model = std::make_shared<SLHomeHotCarModel>();
      model->setAttributes(group);
      arrayDatas0_.push_back(model);
    }
  }
  tableView0_->reloadData();
}

void SLHomeViewController::onResponseSuccess(const ServiceResult& result) {
  awaiting_[kShare] = false;
  view();
  arrayDatas1_.clear();
  if (result.payload.is_array()) {
    for (const auto& carpool : result.payload) {
      auto model = std::make_shared<SLHomeSpliceModel>();
      model->setAttributes(carpool);
      arrayDatas1_.push_back(model);
    }
  }
  createTableView1();
  tableView1_->reloadData();
  tableView1_->setContentOffset({0, -kHeaderHeight}, true);
}

void SLHomeViewController::createTableView1() {
  if (tableView1_) return;
  // The first carpool reply is followed by the same request once more; its reply replaces the list again.
  requestShareCar();
  const Rect bounds = screen();
  tableView1_ = std::make_shared<TableView>(Rect{bounds.width, 0, bounds.width, bounds.height});
  tableView1_->setContentOffset({0, -kHeaderHeight});
  tableView1_->setRowHeight(230);
  tableView1_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  tableView1_->setBackgroundColor("clear");
  tableView1_->setContentInset({kHeaderHeight, 0, 0, 0});
  tableView1_->registerCellClass<SLHomeSpliceListCell>(SLHomeSpliceListCell::kReuseIdentifier);
  tableView1_->setDataSource(selfAs<TableViewDataSource>());
  tableView1_->setDelegate(selfAs<TableViewDelegate>());
  scrollView_->addSubview(tableView1_);
}

// --- Location ---

void SLHomeViewController::locationManagerDidUpdateLocations(LocationManager& manager,
                                                             const std::vector<Location>& locations) {
  if (locations.empty()) return;
  const Location& where = locations.front();
  std::weak_ptr<LocationManager> reporter;
  if (locationManager.get() == &manager) reporter = locationManager;
  // A newer fix replaces the geocoder, and with it the answer still to come for the older one.
  geocoder_ = std::make_shared<Geocoder>();
  std::weak_ptr<SLHomeViewController> weak = selfAs<SLHomeViewController>();
  geocoder_->reverseGeocodeLocation(
      where.latitude, where.longitude,
      [weak, reporter](const std::vector<Placemark>& placemarks, const std::optional<GeocodeError>&) {
        if (auto self = weak.lock()) self->geocoded(placemarks, reporter);
      });
}

std::shared_ptr<SLCountryInfoModel> SLHomeViewController::cityFromPlacemark(const Placemark* placemark) {
  auto city = std::make_shared<SLCountryInfoModel>();
  city->setName(placemark ? placemark->administrativeArea : "");
  city->setId("");
  city->setIs_hot("0");
  if (placemark == nullptr) return city;
  // The platform gives nothing for a part the place lacks: such an id stays unset.
  if (!placemark->country.empty()) city->setCountry_id(lowercased(placemark->country));
  if (!placemark->administrativeArea.empty()) city->setCity_id(placemark->administrativeArea);
  if (!placemark->ISOcountryCode.empty()) city->setName_en(placemark->ISOcountryCode);
  return city;
}

void SLHomeViewController::geocoded(const std::vector<Placemark>& placemarks, std::weak_ptr<LocationManager> reporter) {
  locationModel_ = cityFromPlacemark(placemarks.empty() ? nullptr : &placemarks.front());
  setCountry_info(locationModel_);
  Selvaro::sharedInstance().showUIPromptJustMessage(kLocatedToast, true);
  if (auto manager = reporter.lock()) manager->stopUpdatingLocation();
  std::weak_ptr<SLHomeViewController> weak = selfAs<SLHomeViewController>();
  RunLoop::main().postAfter(1.0, [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->view();
    self->headerView_->setCountry_info(self->locationModel_);
    // The bar is hidden; the screen's title only names it for the text renderer, so it follows the header.
    self->setTitle(self->locationModel_->name());
    if (!self->isQuit_) self->requestCityTheme();
  });
}

void SLHomeViewController::locationManagerMonitoringDidFail(LocationManager&, const LocationError&) {
  locationFailed();
}

void SLHomeViewController::locationManagerRangingBeaconsDidFail(LocationManager&, const LocationError&) {
  locationFailed();
}

// An ordinary failure to get a fix changes nothing: the manager keeps trying, and a later fix still arrives.
void SLHomeViewController::locationFailed() {
  auto city = std::make_shared<SLCountryInfoModel>();
  for (const char* key : {"name", "id", "country_id", "city_id", "name_en"}) city->set(key, "");
  city->setIs_hot("0");
  setCountry_info(city);
  view();
  headerView_->setCountry_info(city);
  setTitle(city->name());
  tableView0_->reloadData();
}

// --- Lifecycle ---

void SLHomeViewController::viewDidLoad() {
  SLBaseViewController::viewDidLoad();
  setTitle(country_info_ ? country_info_->name() : std::string(kTitle));
  const Rect bounds = screen();
  auto root = view();
  std::weak_ptr<SLHomeViewController> weak = selfAs<SLHomeViewController>();

  scrollView_ = std::make_shared<ScrollView>(bounds);
  scrollView_->setContentSize({2 * bounds.width, bounds.height});
  scrollView_->setPagingEnabled(true);
  scrollView_->setScrollEnabled(false);  // only the segmented control moves between the pages
  scrollView_->setDidEndScrollingAnimationHandler([weak](ScrollView&) {
    if (auto self = weak.lock()) self->pagingDidEndAnimation();
  });
  root->addSubview(scrollView_);

  tableView0_ = std::make_shared<TableView>(bounds);
  tableView0_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  tableView0_->setBackgroundColor("clear");
  tableView0_->setContentInset({kHeaderHeight, 0, 0, 0});
  tableView0_->setContentOffset({0, -kHeaderHeight});
  tableView0_->registerCellClass<SLHomeCarTravelCell>(SLHomeCarTravelCell::kReuseIdentifier);
  tableView0_->setDataSource(selfAs<TableViewDataSource>());
  tableView0_->setDelegate(selfAs<TableViewDelegate>());
  scrollView_->addSubview(tableView0_);

  headerView_ = std::make_shared<SLHomeHeaderView>();
  headerView_->setDelegate(selfAs<SLHomeHeaderViewDelegate>());
  root->addSubview(headerView_);
  headerView_->setCountry_info(country_info_);

  backImageView_ = std::make_shared<ImageView>(kBackImage);
  backImageView_->setFrame(bounds);
  root->insertSubview(backImageView_, 0);

  bottomBtn_ = std::make_shared<Button>(kBottomTitle);
  bottomBtn_->setFrame({(bounds.width - 200) / 2, bounds.height - 45, 200, 30});
  bottomBtn_->setTitleColor("#FFFFFF");
  bottomBtn_->setBackgroundColor("#FF5A5F");
  bottomBtn_->setHidden(true);
  bottomBtn_->addTarget(std::weak_ptr<void>(weak.lock()), [weak] {
    if (auto self = weak.lock()) self->bottomAction();
  });
  root->addSubview(bottomBtn_);
}

void SLHomeViewController::viewWillAppear(bool animated) {
  SLBaseViewController::viewWillAppear(animated);
  if (hasDisappeared_) resumeAfterReturn();
}

void SLHomeViewController::viewWillDisappear(bool animated) {
  SLBaseViewController::viewWillDisappear(animated);
  locatingCut_ = locationManager && locationManager->updating() && !locationModel_;
  stopLocation();
  if (cityThemeService_) cityThemeService_->setDelegate({});
  if (cityHotCarService_) cityHotCarService_->setDelegate({});
  if (cityShare_) cityShare_->setDelegate({});
  for (int k = 0; k < kRequestCount; ++k) {
    if (awaiting_[k]) dropped_[k] = true;
    awaiting_[k] = false;
  }
  hasDisappeared_ = true;
}

// A screen left before its city was found, or while its replies were under way, would otherwise stay on
// "正在定位.." or empty for good.
void SLHomeViewController::resumeAfterReturn() {
  if (locatingCut_ && !locationModel_ && !(geocoder_ && geocoder_->isGeocoding())) startLocation();
  locatingCut_ = false;
  bool theme = dropped_[kTheme] && !isQuit_;
  bool hotCar = dropped_[kHotCar];
  bool share = dropped_[kShare];
  dropped_ = {};
  // A theme reply asks for the hot car tours itself.
  if (theme)
    requestCityTheme();
  else if (hotCar)
    requestHotCar();
  if (share) requestShareCar();
}

// --- Header ---

void SLHomeViewController::homeHeaderViewSegmentValueDidChanged(SLHomeHeaderView&, long fromIndex, long toIndex) {
  if (fromIndex == toIndex) return;
  const double width = screen().width;
  bottomBtn_->setHidden(toIndex != 1);
  scrollView_->setContentOffset({static_cast<double>(toIndex) * width, 0}, true);
  std::weak_ptr<SLHomeViewController> weak = selfAs<SLHomeViewController>();
  RunLoop::main().postAfter(0.5, [weak, width] {
    auto self = weak.lock();
    if (!self || !self->headerView_) return;
    auto header = self->headerView_;
    View::animate(0.25, [&] { header->setFrame({0, 0, width, kHeaderHeight}); });
  });
}

void SLHomeViewController::pagingDidEndAnimation() {
  headerView_->redBackView()->setAlpha(0);
  int page = static_cast<int>(scrollView_->contentOffset().x / screen().width);
  if (page == 1) {
    if (!tableView1_)
      requestShareCar();
    else
      tableView1_->setContentOffset({0, -kHeaderHeight}, true);
  } else if (page == 0) {
    tableView0_->setContentOffset({0, -kHeaderHeight}, true);
  }
}

void SLHomeViewController::homeHeaderViewXingchengActionToTurn(SLHomeHeaderView&, Button&) {
  if (SessionRecord::signedIn()) {
    auto nav = navigationController();
    if (!nav || nav->viewControllers().size() < 2) return;
    auto below = screenBelow();
    if (Screens::is<screens::TripList>(below))
      nav->popToViewController(below, true);
    else if (auto trips = Screens::make(screens::TripList{}))
      nav->pushViewController(trips, true);
    return;
  }
  LoginFlow::present(*this, UserDefaults::standard().stringForKey(keys::kForTest).value_or("") == "true");
}

void SLHomeViewController::homeHeaderViewSaosaoActionToTurn(SLHomeHeaderView&, Button&) {
  push(ViewController::create<SLSaoyiSaoViewController>());
}

void SLHomeViewController::homeHeaderViewArrayButtonsActionToTurn(SLHomeHeaderView&, Button&, unsigned long type) {
  auto serviceType = type <= 1000 ? SLHomeHeaderView::serviceTypeForTag(static_cast<int>(type)) : std::nullopt;
  auto list = ViewController::create<SLProductListViewController>();
  list->setCountry_info(country_info_);
  if (serviceType) list->setTheme(serviceType->code);
  push(list);
}

void SLHomeViewController::homeHeaderViewDressTitleActionBackFromCountry(SLHomeHeaderView&, const std::string&) {
  auto below = screenBelow();
  if (std::dynamic_pointer_cast<SLWantDressViewController>(below)) {
    if (auto nav = navigationController()) nav->popToViewController(below, true);
    return;
  }
  push(ViewController::create<SLWantDressViewController>());
}

// --- Rows ---

void SLHomeViewController::homeCarTravelCellMoreProWithDetailID(SLHomeCarTravelCell&, const std::optional<std::string>&,
                                                                int cellIndex) {
  if (cellIndex < 0 || cellIndex >= static_cast<int>(arrayDatas0_.size())) return;
  pushProductList("locals", true, arrayDatas0_[cellIndex]->name_en());
}

void SLHomeViewController::homeHotCarSubCellSelectedSubItemWithId(SLHomeCarTravelCell&, const Value& productId) {
  pushProductPage(textOf(productId), "locals");
}

void SLHomeViewController::moreAction() { pushProductList(""); }

void SLHomeViewController::comeInAction(Button& sender) {
  int row = sender.tag();
  if (row < 0 || row >= static_cast<int>(arrayDatas1_.size())) return;
  pushProductPage(arrayDatas1_[row]->id(), "hotel");
}

void SLHomeViewController::bottomAction() { pushProductList("hotel"); }

void SLHomeViewController::pushProductList(const std::string& theme, bool hotComeIn, const std::string& tagsId) {
  auto list = ViewController::create<SLProductListViewController>();
  list->setCountry_info(country_info_);
  list->setTheme(theme);
  if (hotComeIn) {
    list->setHotComeIn(true);
    list->setTags_id(tagsId);
  }
  push(list);
}

void SLHomeViewController::pushProductPage(const std::string& id, const std::string& theme) {
  auto page = ViewController::create<SLWebViewController>();
  page->setId(id);
  page->setTheme(theme);
  push(page);
}

void SLHomeViewController::push(std::shared_ptr<ViewController> vc) {
  if (auto nav = navigationController()) nav->pushViewController(std::move(vc), true);
}

std::shared_ptr<ViewController> SLHomeViewController::screenBelow() const {
  auto nav = navigationController();
  if (!nav) return nullptr;
  const auto& stack = nav->viewControllers();
  auto self = std::find(stack.begin(), stack.end(), weak_from_this().lock());
  if (self == stack.end() || self == stack.begin()) return nullptr;
  return *(self - 1);
}

// --- Tables ---

int SLHomeViewController::numberOfRowsInSection(TableView& tableView, int) {
  if (&tableView == tableView0_.get()) return static_cast<int>(arrayDatas0_.size()) + 1;
  if (&tableView == tableView1_.get()) return static_cast<int>(arrayDatas1_.size());
  return 0;
}

std::optional<double> SLHomeViewController::heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
  if (&tableView == tableView0_.get())
    return indexPath.row < static_cast<int>(arrayDatas0_.size()) ? 250 : 0.8 * screen().width;
  return 230;
}

std::shared_ptr<TableViewCell> SLHomeViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                           const IndexPath& indexPath) {
  const int row = indexPath.row;
  if (&tableView == tableView0_.get()) {
    if (row < static_cast<int>(arrayDatas0_.size())) {
      auto cell = std::dynamic_pointer_cast<SLHomeCarTravelCell>(
          tableView.dequeueReusableCellWithIdentifier(SLHomeCarTravelCell::kReuseIdentifier));
      if (!cell) cell = std::make_shared<SLHomeCarTravelCell>();
      cell->setDelegate(selfAs<SLHomeCarTravelDelegate>());
      cell->setDelegate_sub(selfAs<SLHomeHotCarSubDelegate>());
      cell->setCellIndex(row);
      cell->setHotCatModel(arrayDatas0_[row]);
      return cell;
    }
    auto cell = SLHomeCarTravelLastCellTableViewCell::cellWithTableView(tableView);
    cell->setCountry_name(country_info_ ? country_info_->name() : "", country_info_ ? country_info_->country_id() : "");
    std::weak_ptr<SLHomeViewController> weak = selfAs<SLHomeViewController>();
    cell->setMoreActionTarget(std::weak_ptr<void>(weak.lock()), [weak] {
      if (auto self = weak.lock()) self->moreAction();
    });
    return cell;
  }
  if (&tableView == tableView1_.get() && row < static_cast<int>(arrayDatas1_.size())) {
    auto cell = std::dynamic_pointer_cast<SLHomeSpliceListCell>(
        tableView.dequeueReusableCellWithIdentifier(SLHomeSpliceListCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<SLHomeSpliceListCell>();
    cell->setModel(arrayDatas1_[row]);
    std::weak_ptr<SLHomeViewController> weak = selfAs<SLHomeViewController>();
    cell->setTarget(
        std::weak_ptr<void>(weak.lock()),
        [weak](Button& sender) {
          if (auto self = weak.lock()) self->comeInAction(sender);
        },
        row);
    return cell;
  }
  return nullptr;
}

SLHomeViewController::HeaderCollapse SLHomeViewController::headerCollapseForOffset(double y) {
  const double top = -kHeaderHeight;
  const double collapsed = -kCollapsedVisible;
  HeaderCollapse out;
  if (y >= top && y <= collapsed) out.headerY = top - y;  // the header moves up with the content
  out.resetOffset = y <= top;
  if (y >= collapsed) out.headerY = -(kHeaderHeight - kCollapsedVisible);  // only the segmented control stays
  if (y >= collapsed && y <= 0) out.redBarAlpha = (y + kCollapsedVisible) / kCollapsedVisible * kRedBarMaxAlpha;
  if (y >= 0) out.redBarAlpha = kRedBarMaxAlpha;
  if (y <= collapsed) out.redBarAlpha = 0;
  return out;
}

double SLHomeViewController::bottomButtonYForVelocity(double velocityY) {
  const double height = screen().height;
  return velocityY >= 0.1 ? height : height - 45;
}

void SLHomeViewController::scrollViewDidScroll(ScrollView& scrollView) {
  if (&scrollView != tableView0_.get() && &scrollView != tableView1_.get()) return;
  if (!headerView_) return;
  HeaderCollapse step = headerCollapseForOffset(scrollView.contentOffset().y);
  if (step.headerY) {
    Rect frame = headerView_->frame();
    frame.y = *step.headerY;
    headerView_->setFrame(frame);
  }
  if (step.resetOffset) scrollView.setContentOffset({0, -kHeaderHeight});
  headerView_->redBackView()->setAlpha(step.redBarAlpha);
}

void SLHomeViewController::scrollViewWillEndDragging(ScrollView& scrollView, Point velocity, Point&) {
  if (&scrollView != tableView0_.get() && &scrollView != tableView1_.get()) return;
  if (!bottomBtn_) return;
  auto button = bottomBtn_;
  const double y = bottomButtonYForVelocity(velocity.y);
  View::animate(0.5, [&] {
    Rect frame = button->frame();
    frame.y = y;
    button->setFrame(frame);
  });
}

}  // namespace selvaro
