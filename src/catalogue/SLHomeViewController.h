#pragma once
// The home of one destination city: the located one (startLocation before the push) or one picked in the city
// selection (setCountry_info before the push). It loads the city's service types and background (/city/theme),
// its hot car-tour groups (/city/car) and its open carpools (/city/sharecar), and shows them in two horizontally
// paged tables under a header that collapses as the tables scroll up.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/api/BaseServiceDelegate.h"
#include "app/ui/SLBaseViewController.h"
#include "catalogue/home/SLHomeCarTravelCell.h"
#include "catalogue/home/SLHomeHeaderView.h"
#include "platform/ui/TableViewProtocols.h"

namespace selvaro {

class Button;
class Geocoder;
class ImageView;
class ScrollView;
class SLCityHotCarService;
class SLCityShareCarService;
class SLCityThemeService;
class SLCountryInfoModel;
class SLHomeHotCarModel;
class SLHomeSpliceModel;
class TableView;
struct Placemark;

class SLHomeViewController : public SLBaseViewController,
                             public TableViewDataSource,
                             public TableViewDelegate,
                             public SLHomeHeaderViewDelegate,
                             public SLHomeCarTravelDelegate,
                             public SLHomeHotCarSubDelegate,
                             public OnResponseCityThemeSuccess,
                             public OnResponseHotCarSuccess,
                             public OnResponseSuccess {
 public:
  SLHomeViewController();
  ~SLHomeViewController() override;

  void init() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  std::shared_ptr<SLCountryInfoModel> country_info() const { return country_info_; }
  // Stores the city and asks for its service types at once (also before the view is loaded).
  void setCountry_info(std::shared_ptr<SLCountryInfoModel> model);
  std::shared_ptr<SLCountryInfoModel> locationModel() const { return locationModel_; }
  bool isQuit() const { return isQuit_; }

  // Replies: /city/theme, /city/car and /city/sharecar.
  void onResponseCityThemeSuccess(const ServiceResult& result) override;
  void onResponseHotCarSuccess(const ServiceResult& result) override;
  void onResponseSuccess(const ServiceResult& result) override;

  // Location: each fix is reverse-geocoded into the city; the first answer ends the updates.
  void locationManagerDidUpdateLocations(LocationManager& manager, const std::vector<Location>& locations) override;
  void locationManagerMonitoringDidFail(LocationManager& manager, const LocationError& error) override;
  void locationManagerRangingBeaconsDidFail(LocationManager& manager, const LocationError& error) override;
  // The city of a reverse geocoding's first placemark (none: a city with an empty name and unset ids).
  static std::shared_ptr<SLCountryInfoModel> cityFromPlacemark(const Placemark* placemark);

  // Header.
  void homeHeaderViewSegmentValueDidChanged(SLHomeHeaderView& header, long fromIndex, long toIndex) override;
  void homeHeaderViewXingchengActionToTurn(SLHomeHeaderView& header, Button& sender) override;
  void homeHeaderViewSaosaoActionToTurn(SLHomeHeaderView& header, Button& sender) override;
  void homeHeaderViewArrayButtonsActionToTurn(SLHomeHeaderView& header, Button& sender, unsigned long type) override;
  void homeHeaderViewDressTitleActionBackFromCountry(SLHomeHeaderView& header, const std::string& name) override;
  // Rows.
  void homeCarTravelCellMoreProWithDetailID(SLHomeCarTravelCell& cell, const std::optional<std::string>& detailId,
                                            int cellIndex) override;
  void homeHotCarSubCellSelectedSubItemWithId(SLHomeCarTravelCell& cell, const Value& productId) override;
  // "查看更多" of the last row.
  void moreAction();
  // "参与拼车": the button's tag is the carpool's row.
  void comeInAction(Button& sender);
  // "我要拼车".
  void bottomAction();

  // Tables.
  int numberOfRowsInSection(TableView& tableView, int section) override;
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
  void scrollViewDidScroll(ScrollView& scrollView) override;
  void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity, Point& targetContentOffset) override;

  // What one scroll event of a table does to the header, from the table's vertical offset y alone.
  struct HeaderCollapse {
    std::optional<double> headerY;  // the header's new vertical origin; nullopt leaves it
    bool resetOffset = false;       // the table goes back to (0, -240): no pulling down beyond the top
    double redBarAlpha = 0;
  };
  static HeaderCollapse headerCollapseForOffset(double y);
  // Where the bottom button rests after a drag ends with this vertical velocity: out of sight while the content
  // moves up, else at its place above the bottom edge.
  static double bottomButtonYForVelocity(double velocityY);

  const std::vector<std::shared_ptr<SLHomeHotCarModel>>& arrayDatas0() const { return arrayDatas0_; }
  const std::vector<std::shared_ptr<SLHomeSpliceModel>>& arrayDatas1() const { return arrayDatas1_; }
  std::shared_ptr<ScrollView> scrollView() const { return scrollView_; }
  std::shared_ptr<TableView> tableView0() const { return tableView0_; }
  std::shared_ptr<TableView> tableView1() const { return tableView1_; }
  std::shared_ptr<SLHomeHeaderView> headerView() const { return headerView_; }
  std::shared_ptr<Button> bottomBtn() const { return bottomBtn_; }
  std::shared_ptr<ImageView> backImageView() const { return backImageView_; }
  std::shared_ptr<SLCityThemeService> cityThemeService() const { return cityThemeService_; }
  std::shared_ptr<SLCityHotCarService> cityHotCarService() const { return cityHotCarService_; }
  std::shared_ptr<SLCityShareCarService> cityShare() const { return cityShare_; }
  std::shared_ptr<Geocoder> geocoder() const { return geocoder_; }

  static constexpr const char* kTitle = "正在定位..";
  static constexpr const char* kThemeWaiting = "加载城市数据";
  static constexpr const char* kHotCarWaiting = "加载热卖车游";
  static constexpr const char* kShareWaiting = "加载拼车数据";
  static constexpr const char* kLocatedToast = "定位完成";
  static constexpr const char* kBottomTitle = "我要拼车";
  static constexpr const char* kBackImage = "back1";
  static constexpr double kHeaderHeight = 240;
  static constexpr double kCollapsedVisible = 55;
  static constexpr double kRedBarMaxAlpha = 0.97;

 private:
  enum Request { kTheme, kHotCar, kShare, kRequestCount };

  // Requests 1 to 3; each prepares the ids in country_info itself.
  void requestCityTheme();
  void requestHotCar();
  void requestShareCar();
  void createTableView1();
  void pagingDidEndAnimation();
  void openCitySelectionForEmptyCity();
  void geocoded(const std::vector<Placemark>& placemarks, std::weak_ptr<LocationManager> reporter);
  void locationFailed();
  void resumeAfterReturn();
  // The screen just below this one on the navigation stack; null when there is none.
  std::shared_ptr<ViewController> screenBelow() const;
  void push(std::shared_ptr<ViewController> vc);
  void pushProductList(const std::string& theme, bool hotComeIn = false, const std::string& tagsId = "");
  void pushProductPage(const std::string& id, const std::string& theme);

  std::shared_ptr<SLCountryInfoModel> country_info_;
  std::shared_ptr<SLCountryInfoModel> locationModel_;
  std::shared_ptr<Geocoder> geocoder_;
  std::vector<std::shared_ptr<SLHomeHotCarModel>> arrayDatas0_;
  std::vector<std::shared_ptr<SLHomeSpliceModel>> arrayDatas1_;
  std::shared_ptr<SLCityThemeService> cityThemeService_;
  std::shared_ptr<SLCityHotCarService> cityHotCarService_;
  std::shared_ptr<SLCityShareCarService> cityShare_;
  std::shared_ptr<ScrollView> scrollView_;
  std::shared_ptr<TableView> tableView0_;
  std::shared_ptr<TableView> tableView1_;
  std::shared_ptr<SLHomeHeaderView> headerView_;
  std::shared_ptr<Button> bottomBtn_;
  std::shared_ptr<ImageView> backImageView_;
  bool isQuit_ = false;

  // Leaving the screen drops the replies under way and stops location; coming back picks up what was cut off.
  std::array<bool, kRequestCount> awaiting_{};  // sent, its reply not handled yet
  std::array<bool, kRequestCount> dropped_{};   // still awaited when the screen was left
  bool locatingCut_ = false;                    // left while locating, before any city was found
  bool hasDisappeared_ = false;
};

}  // namespace selvaro
