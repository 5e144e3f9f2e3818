#pragma once
// The base of the catalogue and trip screens: the "返回" back title, the flow flags cleared on load, location
// start and stop, and the login flow presented when the session has expired ("login_view_occur").

#include <memory>

#include "app/api/BaseServiceDelegate.h"
#include "platform/device/Location.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"

namespace selvaro {

class SLBaseViewController : public ViewController, public BaseServiceDelegate, public LocationManagerDelegate {
 public:
  // Subclasses overriding it call the base first.
  void viewDidLoad() override;

  // The session is no longer valid: chat flag 0, IM logged out, and a login chooser presented over the stack.
  void changeToLoginView(const Notification& notification);
  // A new location manager with this screen as delegate replaces the previous one, and starts updating.
  void startLocation();
  void stopLocation();
  // Pops this screen, animated.
  void backAction();

  // Kept here by a subclass that has a main table (the trip list).
  std::shared_ptr<View> tableViewMain;
  std::shared_ptr<LocationManager> locationManager;

 protected:
  // For a screen that stops observing every notification when it disappears: ends "login_view_occur" too.
  void stopObservingLoginViewOccur() { loginViewOccur_.reset(); }

 private:
  ObserverToken loginViewOccur_;
};

}  // namespace selvaro
