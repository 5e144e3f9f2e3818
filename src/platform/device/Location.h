#pragma once
// The location manager stand-in: a process-wide simulated position (set by the shell or a test, defaulting to the
// settings "default_latitude"/"default_longitude") delivered to every manager that is updating, on the main loop.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace selvaro {

class LocationManager;

// One fix.
struct Location {
  double latitude = 0;
  double longitude = 0;
  double horizontalAccuracy = 5;  // metres
  bool operator==(const Location&) const = default;
};

struct LocationError {
  int code = 0;  // 0 location unknown, 1 denied
  std::string message;
};

class LocationManagerDelegate {
 public:
  virtual ~LocationManagerDelegate() = default;
  virtual void locationManagerDidUpdateLocations(LocationManager& /*manager*/,
                                                 const std::vector<Location>& /*locations*/) {}
  virtual void locationManagerDidFailWithError(LocationManager& /*manager*/, const LocationError& /*error*/) {}
  // Region monitoring and beacon ranging: nothing here produces them, but a delegate may answer them.
  virtual void locationManagerMonitoringDidFail(LocationManager& /*manager*/, const LocationError& /*error*/) {}
  virtual void locationManagerRangingBeaconsDidFail(LocationManager& /*manager*/, const LocationError& /*error*/) {}
};

class LocationManager {
 public:
  static constexpr double kAccuracyBest = -1;
  static constexpr double kDistanceFilterNone = -1;

  LocationManager();
  ~LocationManager();
  LocationManager(const LocationManager&) = delete;
  LocationManager& operator=(const LocationManager&) = delete;

  // Main thread, like everything on a manager.
  void setDelegate(std::weak_ptr<LocationManagerDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<LocationManagerDelegate> delegate() const { return delegate_.lock(); }
  double desiredAccuracy() const { return desiredAccuracy_; }
  void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
  // A new fix is delivered only when it lies farther than this from the last one delivered.
  double distanceFilter() const { return distanceFilter_; }
  void setDistanceFilter(double metres) { distanceFilter_ = metres; }

  // Recorded only: the stand-in always grants.
  void requestAlwaysAuthorization();
  void requestWhenInUseAuthorization();
  // The requests made on this manager, in order: "always", "whenInUse".
  const std::vector<std::string>& authorizationRequests() const { return authorizationRequests_; }

  // Start delivers the current position on the next loop turn (or a failure when none is known); while updating,
  // every change of the simulated position is delivered. Stop ends delivery at once, also of a fix in flight.
  void startUpdatingLocation();
  void stopUpdatingLocation();
  bool updating() const { return updating_; }
  std::optional<Location> location() const { return last_; }

  // The simulated position. Any thread; delivery happens on the main loop.
  static void setSimulatedLocation(std::optional<Location> where);
  static std::optional<Location> simulatedLocation();
  // Every updating manager receives this failure (a fix that cannot be had, permission withdrawn).
  static void simulateFailure(LocationError error);
  // Managers currently updating (main thread).
  static size_t updatingCount();
  // Harness hook: back to the settings default.
  static void reset();

  // Metres between two fixes (haversine).
  static double distance(const Location& a, const Location& b);

 private:
  void deliverCurrent();
  void deliver(const Location& where);
  void fail(const LocationError& error);

  std::weak_ptr<LocationManagerDelegate> delegate_;
  double desiredAccuracy_ = kAccuracyBest;
  double distanceFilter_ = kDistanceFilterNone;
  std::vector<std::string> authorizationRequests_;
  bool updating_ = false;
  uint64_t session_ = 0;  // a fix posted for an older start is dropped
  std::optional<Location> last_;
  std::optional<Location> filterFrom_;  // the fix the distance filter measures from
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace selvaro
