#include "catalogue/SLWantDressViewController.h"

#include <algorithm>

#include "app/api/SLCommon.h"
#include "app/api/services/CatalogueServices.h"
#include "app/models/SLCountryInfoModel.h"
#include "app/util/Selvaro.h"
#include "catalogue/CatalogueTopBar.h"
#include "catalogue/SLHomeViewController.h"
#include "platform/device/Geocoder.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewHeaderFooterView.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

constexpr double kPanelHeight = 64;
constexpr const char* kButtonTint = "#DC0268";  // RGB 220, 2, 104
constexpr const char* kHeaderGrey = "#E9E9E9";  // RGB 233, 233, 233
constexpr const char* kLightGrey = "#AAAAAA";
constexpr const char* kLineGrey = "#D3D3D3";
constexpr const char* kCityCell = "wantCell";

// A group of the reply as the screen keeps it: its name and only those cities that are dictionaries.
Value normalisedGroup(const Value& group) {
  Value cities = Value::array();
  if (const Value* list = getMember(group, "list"); list && list->is_array())
    for (const auto& city : *list)
      if (city.is_object()) cities.push_back(city);
  return Value{{"name", getString(group, "name")}, {"list", std::move(cities)}};
}

// A place name stored when the placemark has one; otherwise the key goes.
void remember(UserDefaults& defaults, const char* key, const std::string& value) {
  if (value.empty())
    defaults.removeObjectForKey(key);
  else
    defaults.setString(key, value);
}

}  // namespace

SLWantDressViewController::SLWantDressViewController() = default;
SLWantDressViewController::~SLWantDressViewController() = default;

const std::string& SLWantDressViewController::dressName() {
  if (!dressName_) dressName_ = UserDefaults::standard().stringForKey(kRememberDress).value_or("");
  return *dressName_;
}

double SLWantDressViewController::hotGridHeight(size_t cities) {
  if (cities == 0) return 0;
  return static_cast<double>((cities - 1) / 3) * 45 + 45;
}

void SLWantDressViewController::viewDidLoad() {
  SLBaseViewController::viewDidLoad();
  Rect screen = Window::screenBounds();
  setTitle(kTitle);
  view()->setBackgroundColor("white");

  tableView_ = std::make_shared<TableView>(Rect{0, CatalogueTopBar::kHeight, screen.width, screen.height - CatalogueTopBar::kHeight});
  tableView_->setHidden(true);
  tableView_->setTableHeaderView(buildPlacePanel());
  tableView_->setDataSource(selfAs<TableViewDataSource>());
  tableView_->setDelegate(selfAs<TableViewDelegate>());
  view()->addSubview(tableView_);

  buildTopBar();
  requestCities();
  if (!locationCityNoPro_) startLocation();
}

void SLWantDressViewController::buildTopBar() {
  std::weak_ptr<SLWantDressViewController> weak = selfAs<SLWantDressViewController>();
  auto top = CatalogueTopBar::addTo(*view(), kTitle, [weak] {
    if (auto self = weak.lock()) self->backButtonAction();
  });
  setBackControl(top.back);
}

std::shared_ptr<View> SLWantDressViewController::buildPlacePanel() {
  Rect screen = Window::screenBounds();
  auto panel = std::make_shared<View>(Rect{0, 0, screen.width, kPanelHeight});
  panel->setBackgroundColor("white");
  auto line = std::make_shared<View>(Rect{0, 0, screen.width, 1});
  line->setBackgroundColor(kLineGrey);
  panel->addSubview(line);
  auto icon = std::make_shared<ImageView>("weizhi");
  icon->setFrame({15, 20, 20, 24});
  panel->addSubview(icon);

  std::string name = dressName();
  if (name.empty() || name == "(null)") {
    name = kNotLocated;
    dressName_ = name;
  }
  dressLabel_ = std::make_shared<Label>();
  dressLabel_->setFrame({45, 10, screen.width - 150, 25});
  dressLabel_->setTextColor("#000000");
  if (locationCityNoPro_) {
    dressLabel_->setText(name + " " + kNoProductsMark);
    dressGreyTail_ = 5;  // the characters of "(无商品)"
  } else {
    dressLabel_->setText(name);
    dressGreyTail_ = 0;
  }
  panel->addSubview(dressLabel_);

  enDressButton_ = std::make_shared<Button>("GPS定位");
  enDressButton_->setFrame({45, 35, 80, 20});
  enDressButton_->setTitleColor(kLightGrey);
  enDressButton_->setUserInteractionEnabled(false);
  panel->addSubview(enDressButton_);

  locationAgain_ = std::make_shared<Button>(kLocateAgain);
  locationAgain_->setFrame({screen.width - 95, 17, 80, 30});
  locationAgain_->setTitleColor(kButtonTint);
  locationAgain_->setBackgroundColor("white");
  locationAgain_->addTarget(selfAs<SLWantDressViewController>(), &SLWantDressViewController::locationAgainAction);
  panel->addSubview(locationAgain_);
  return panel;
}

void SLWantDressViewController::requestCities() {
  auto& hud = Selvaro::sharedInstance();
  hud.hideAllUIPromptMessage(true);
  hud.showUIPromptMessage(kLoadingText, true);
  std::string timestamp = SLCommon::getTimeStamp();
  wantDS_ = std::make_shared<SLWantDressService>();
  wantDS_->setDelegate(selfAs<BaseServiceDelegate>());
  wantDS_->postWantDress({{"ID", ""}, {"timestamp", timestamp}}, {Settings::shared().get("signing_salt"), timestamp});
}

void SLWantDressViewController::onResponseSuccess(const ServiceResult& result) {
  arrayDatas_.clear();
  array_.clear();
  if (result.payload.is_array())
    for (const auto& group : result.payload) arrayDatas_.push_back(normalisedGroup(group));
  for (const auto& group : arrayDatas_) array_.push_back(getString(group, "name"));
  if (!array_.empty()) array_.front() = "#";
  if (tableView_) {
    tableView_->setHidden(false);
    tableView_->reloadData();
  }
}

void SLWantDressViewController::locationAgainAction() {
  Selvaro::sharedInstance().showUIPromptJustMessage(kLocatingToast, true);
  startLocation();
  locationAgain_->setTitle(kLocating);
  locationAgain_->setEnabled(false);
}

void SLWantDressViewController::locationManagerDidUpdateLocations(LocationManager& /*manager*/,
                                                                  const std::vector<Location>& locations) {
  if (locations.empty()) return;
  const Location& where = locations.front();
  // A new geocoder per fix: dropping the previous one drops its answer, so only the newest fix is named.
  geocoder_ = std::make_unique<Geocoder>();
  std::weak_ptr<SLWantDressViewController> weak = selfAs<SLWantDressViewController>();
  geocoder_->reverseGeocodeLocation(where.latitude, where.longitude,
                                    [weak](const std::vector<Placemark>& placemarks, const auto& /*error*/) {
                                      if (auto self = weak.lock()) self->placemarkArrived(placemarks);
                                    });
}

void SLWantDressViewController::locationManagerDidFailWithError(LocationManager& /*manager*/,
                                                                const LocationError& /*error*/) {
  stopLocation();
  if (!locationAgain_) return;
  locationAgain_->setTitle(kLocateAgain);
  locationAgain_->setEnabled(true);
}

void SLWantDressViewController::placemarkArrived(const std::vector<Placemark>& placemarks) {
  auto& defaults = UserDefaults::standard();
  const Placemark* placemark = placemarks.empty() ? nullptr : &placemarks.front();
  remember(defaults, kRememberCountry, placemark ? placemark->country : "");
  remember(defaults, kRememberDress, placemark ? placemark->administrativeArea : "");
  defaults.synchronize();
  dressName_ = defaults.stringForKey(kRememberDress).value_or("");
  stopLocation();

  std::weak_ptr<SLWantDressViewController> weak = selfAs<SLWantDressViewController>();
  dispatchMainAfter(1.0, [weak] {
    auto self = weak.lock();
    if (!self || !self->dressLabel_) return;
    self->dressLabel_->setText(self->dressName_.value_or(""));
    self->dressGreyTail_ = 0;
    self->locationAgain_->setTitle(kLocateAgain);
    self->locationAgain_->setEnabled(true);
  });
}

void SLWantDressViewController::backButtonAction() {
  Selvaro::sharedInstance().hideAllUIPromptMessage(true);
  auto nav = navigationController();
  if (!nav) return;
  const auto& stack = nav->viewControllers();
  auto self = std::find(stack.begin(), stack.end(), weak_from_this().lock());
  bool homeBelow = stack.size() > 1 && self != stack.end() && self != stack.begin() &&
                   std::dynamic_pointer_cast<SLHomeViewController>(*(self - 1)) != nullptr;
  // Coming from a city home's title, going back there would show the city just left.
  if (homeBelow)
    nav->popToRootViewControllerAnimated(true);
  else
    nav->popViewControllerAnimated(true);
}

void SLWantDressViewController::openCity(std::shared_ptr<SLCountryInfoModel> city) {
  auto home = ViewController::create<SLHomeViewController>();
  home->setCountry_info(std::move(city));
  if (auto nav = navigationController()) nav->pushViewController(home, true);
}

void SLWantDressViewController::wantDressHotCell(SLWantDressHotCell& /*cell*/,
                                                 std::shared_ptr<SLCountryInfoModel> model) {
  openCity(std::move(model));
}

void SLWantDressViewController::viewDidDisappear(bool animated) {
  SLBaseViewController::viewDidDisappear(animated);
  if (wantDS_) wantDS_->setDelegate({});
}

const Value& SLWantDressViewController::citiesOf(size_t group) const {
  static const Value kNone = Value::array();
  if (group >= arrayDatas_.size()) return kNone;
  const Value* list = getMember(arrayDatas_[group], "list");
  return list && list->is_array() ? *list : kNone;
}

int SLWantDressViewController::numberOfSectionsInTableView(TableView& /*tableView*/) {
  return static_cast<int>(arrayDatas_.size());
}

int SLWantDressViewController::numberOfRowsInSection(TableView& /*tableView*/, int section) {
  if (section == 0) return 1;
  return static_cast<int>(citiesOf(static_cast<size_t>(section)).size());
}

std::shared_ptr<TableViewCell> SLWantDressViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                                const IndexPath& indexPath) {
  if (indexPath.section == 0) {
    auto cell = SLWantDressHotCell::cellWithTableView(tableView);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setHotDatas(citiesOf(0));
    cell->setDelegate(selfAs<SlWantDressHotCellDelegate>());
    return cell;
  }
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCityCell);
  if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, kCityCell);
  const Value& cities = citiesOf(static_cast<size_t>(indexPath.section));
  Value city = indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < cities.size() ? cities[indexPath.row]
                                                                                        : Value::object();
  cell->textLabel()->setText(getString(city, "name"));
  cell->textLabel()->setFontSize(18);
  cell->detailTextLabel()->setText(getString(city, "name_en"));
  cell->detailTextLabel()->setFontSize(13);
  cell->detailTextLabel()->setTextColor(kLightGrey);
  return cell;
}

std::vector<std::string> SLWantDressViewController::sectionIndexTitlesForTableView(TableView& /*tableView*/) {
  return array_;
}

std::optional<double> SLWantDressViewController::heightForRowAtIndexPath(TableView& /*tableView*/,
                                                                         const IndexPath& indexPath) {
  if (indexPath.section == 0) return hotGridHeight(citiesOf(0).size());
  return kRowHeight;
}

std::optional<double> SLWantDressViewController::heightForHeaderInSection(TableView& /*tableView*/, int /*section*/) {
  return kHeaderHeight;
}

std::shared_ptr<View> SLWantDressViewController::viewForHeaderInSection(TableView& /*tableView*/, int section) {
  std::string title = kHotHeader;
  if (section > 0 && static_cast<size_t>(section) < arrayDatas_.size())
    title = "   " + getString(arrayDatas_[static_cast<size_t>(section)], "name");
  auto header = std::make_shared<TableViewHeaderFooterView>(title, false);
  header->setBackgroundColor(kHeaderGrey);
  return header;
}

void SLWantDressViewController::didSelectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& indexPath) {
  if (indexPath.section < 1) return;
  const Value& cities = citiesOf(static_cast<size_t>(indexPath.section));
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= cities.size()) return;
  auto city = std::make_shared<SLCountryInfoModel>();
  city->setAttributes(cities[indexPath.row]);
  openCity(std::move(city));
}

}  // namespace selvaro
