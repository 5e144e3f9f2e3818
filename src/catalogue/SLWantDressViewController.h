#pragma once
// The city selection: where the device was last located (with a button to locate again), then the cities of
// /service/city, hot ones as a grid and the others in indexed groups. Picking a city opens a new city home for it.
//
// The opener creates it, optionally sets locationCityNoPro (the located city has no products) and pushes it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/api/BaseServiceDelegate.h"
#include "app/ui/SLBaseViewController.h"
#include "catalogue/lists/SLWantDressHotCell.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableViewProtocols.h"

namespace selvaro {

class Button;
class Geocoder;
class Label;
class SLCountryInfoModel;
class SLWantDressService;
class TableView;
struct Placemark;

class SLWantDressViewController : public SLBaseViewController,
                                  public TableViewDataSource,
                                  public TableViewDelegate,
                                  public SlWantDressHotCellDelegate,
                                  public OnResponseSuccess {
 public:
  SLWantDressViewController();
  ~SLWantDressViewController() override;

  void viewDidLoad() override;
  void viewDidDisappear(bool animated) override;

  // Set by a city home whose located city has no products: no automatic location, and the place is marked.
  bool isLocationCityNoPro() const { return locationCityNoPro_; }
  void setLocationCityNoPro(bool noPro) { locationCityNoPro_ = noPro; }
  // The place shown; read from the stored "Remember_Dress" on first use.
  const std::string& dressName();
  void setDressName(std::string name) { dressName_ = std::move(name); }

  // "重新定位".
  void locationAgainAction();
  // "返回": back to the start screen when a city home lies just below, else one screen back.
  void backButtonAction();
  // Pushes a new city home for the city.
  void openCity(std::shared_ptr<SLCountryInfoModel> city);

  void onResponseSuccess(const ServiceResult& result) override;
  void locationManagerDidUpdateLocations(LocationManager& manager, const std::vector<Location>& locations) override;
  // No fix to be had: "重新定位" is offered again rather than left reading "定位中.." for good.
  void locationManagerDidFailWithError(LocationManager& manager, const LocationError& error) override;
  void wantDressHotCell(SLWantDressHotCell& cell, std::shared_ptr<SLCountryInfoModel> model) override;

  int numberOfSectionsInTableView(TableView& tableView) override;
  int numberOfRowsInSection(TableView& tableView, int section) override;
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
  std::vector<std::string> sectionIndexTitlesForTableView(TableView& tableView) override;
  std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(TableView& tableView, int section) override;
  std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

  // The height of the hot-city grid for n cities: 45 a row of three, none for no city.
  static double hotGridHeight(size_t cities);

  // The reply's city groups (each {name, list}); the section index titles.
  const std::vector<Value>& arrayDatas() const { return arrayDatas_; }
  const std::vector<std::string>& array() const { return array_; }
  // Null until the view is loaded.
  std::shared_ptr<TableView> tableView() const { return tableView_; }
  std::shared_ptr<Label> dressLabel() const { return dressLabel_; }
  // How many characters at the end of the place label are drawn light grey (the "(无商品)" mark).
  size_t dressLabelGreyTail() const { return dressGreyTail_; }
  std::shared_ptr<Button> enDressButton() const { return enDressButton_; }
  std::shared_ptr<Button> locationAgain() const { return locationAgain_; }
  std::shared_ptr<SLWantDressService> wantDS() const { return wantDS_; }

  static constexpr const char* kTitle = "选择城市";
  static constexpr const char* kRememberDress = "Remember_Dress";
  static constexpr const char* kRememberCountry = "Remember_Country";
  static constexpr const char* kLoadingText = "正在加载数据";
  static constexpr const char* kNotLocated = "未定位";
  static constexpr const char* kNoProductsMark = "(无商品)";
  static constexpr const char* kLocateAgain = "重新定位";
  static constexpr const char* kLocating = "定位中..";
  static constexpr const char* kLocatingToast = "正在为您重新定位...";
  static constexpr const char* kHotHeader = "   热门城市";
  static constexpr double kRowHeight = 55;
  static constexpr double kHeaderHeight = 40;

 private:
  void buildTopBar();
  std::shared_ptr<View> buildPlacePanel();
  void requestCities();
  void placemarkArrived(const std::vector<Placemark>& placemarks);
  // The cities of group k, as dictionaries.
  const Value& citiesOf(size_t group) const;

  bool locationCityNoPro_ = false;
  std::optional<std::string> dressName_;
  std::vector<Value> arrayDatas_;
  std::vector<std::string> array_;
  std::shared_ptr<TableView> tableView_;
  std::shared_ptr<Label> dressLabel_;
  size_t dressGreyTail_ = 0;
  std::shared_ptr<Button> enDressButton_;
  std::shared_ptr<Button> locationAgain_;
  std::unique_ptr<Geocoder> geocoder_;
  std::shared_ptr<SLWantDressService> wantDS_;
};

}  // namespace selvaro
