#include "app/ui/SLBaseViewController.h"

#include "app/session/SLThirdSDKModel.h"
#include "app/session/SessionRecord.h"
#include "app/ui/login/LoginFlow.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "sdk/OutsideServices.h"

namespace selvaro {

void SLBaseViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  auto& flow = SLThirdSDKModel::sharedInstance();
  flow.isLoginToTravel = false;
  setBackTitle("返回");
  flow.isRefresh = false;
  std::weak_ptr<ViewController> weak = weak_from_this();
  loginViewOccur_ = NotificationCenter::defaultCenter().addObserver("login_view_occur", [weak](const Notification& n) {
    if (auto self = std::dynamic_pointer_cast<SLBaseViewController>(weak.lock())) self->changeToLoginView(n);
  });
}

void SLBaseViewController::changeToLoginView(const Notification& /*notification*/) {
  auto& defaults = UserDefaults::standard();
  defaults.setInteger(keys::kChatLoginStatus, 0);
  defaults.synchronize();
  if (auto im = OutsideServices::shared().im()) im->logout();

  // Every live base screen gets here; the presentation layer refuses all but the first, so one flow shows.
  LoginFlow::present(*this, defaults.stringForKey(keys::kForTest).value_or("") == "true");
}

void SLBaseViewController::startLocation() {
  locationManager = std::make_shared<LocationManager>();
  locationManager->setDelegate(selfAs<LocationManagerDelegate>());
  locationManager->requestAlwaysAuthorization();
  locationManager->requestWhenInUseAuthorization();
  locationManager->setDesiredAccuracy(LocationManager::kAccuracyBest);
  locationManager->setDistanceFilter(10);
  locationManager->startUpdatingLocation();
}

void SLBaseViewController::stopLocation() {
  if (locationManager) locationManager->stopUpdatingLocation();
}

void SLBaseViewController::backAction() {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace selvaro
