#pragma once
// The start screen: the root of the application's navigation stack, with the entries to the user's trips, the
// located city and the city selection; it also checks the app version and keeps its own login-chooser switch.

#include <memory>
#include <string>
#include <vector>

#include "app/ui/SLBaseViewController.h"
#include "app/ui/StartScreenRequests.h"
#include "net/HttpTransport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"

namespace selvaro {

class Button;
class ImageView;

class SLMainViewController : public SLBaseViewController, public AlertViewDelegate, public StartScreenRequests {
 public:
  void init() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  // Read by the screens that pop back to the root; acted on at the next appearance only.
  bool isEnterTravelMainVC() const { return enterTravelMainVC_; }
  void setEnterTravelMainVC(bool value) override { enterTravelMainVC_ = value; }
  bool isGotoSelectedCity() const { return gotoSelectedCity_; }
  void setGotoSelectedCity(bool value) override { gotoSelectedCity_ = value; }

  // Pushes a new trip list.
  void changeToTravel();
  // Panel taps, by tag.
  void tapPanel(int tag);
  void openTrips();
  void openLocatedCity();
  void openCitySelection();

  void welcomeViewManage();
  void detectionVersion();
  void resolveVersionInfo(const Value& reply);
  void updateAlert();
  void alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) override;

  // A version's dot-separated parts as numbers: each read like a standard string-to-integer conversion (white
  // space, sign, digits up to the first non-digit; none gives 0; saturating).
  static std::vector<long long> exchangeVersionNum(const std::string& version);
  // Part by part, a missing part counting as 0: 1.2.3 < 2.0 and 1.9.1 < 1.10.
  static bool versionIsOlder(const std::string& local, const std::string& remote);

  // The screen's own copy of the login switch: "true" until a version reply replaces it (possibly with nothing).
  const Value& fortest() const { return fortest_; }
  // The update alert on show, null before any.
  std::shared_ptr<AlertView> currentUpdateAlert() const { return alert_; }
  std::shared_ptr<ImageView> panel(int tag) const;
  std::shared_ptr<Button> locateButton() const { return locateButton_; }

  static constexpr const char* kTitle = "青枞旅行";
  static constexpr const char* kVersionPath = "/api/version_ios";
  static constexpr const char* kChangeToTravelList = "CHANGETOTRAVELLIST";
  enum PanelTag { kTripsPanel = 1, kLocatedPanel = 2, kSelectionPanel = 3 };

 private:
  void buildPanels();

  bool enterTravelMainVC_ = false;
  bool gotoSelectedCity_ = false;
  Value fortest_ = "true";
  std::string updateState_;
  std::string url_;
  std::vector<std::shared_ptr<ImageView>> panels_;
  std::shared_ptr<Button> locateButton_;
  std::shared_ptr<AlertView> alert_;
  std::unique_ptr<HttpRequestHandle> versionRequest_;
  ObserverToken changeToTravelList_;
};

}  // namespace selvaro
