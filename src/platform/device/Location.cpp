#include "platform/device/Location.h"

#include <algorithm>
#include <mutex>

#include "platform/foundation/Settings.h"
#include "platform/loop/RunLoop.h"

namespace selvaro {
namespace {

struct SimulatedPosition {
  std::mutex mutex;
  bool loaded = false;  // false: read the settings default on next use
  std::optional<Location> where;
};

SimulatedPosition& position() {
  static SimulatedPosition p;
  return p;
}

// Main thread only, like the managers themselves.
std::vector<LocationManager*>& managers() {
  static std::vector<LocationManager*> list;
  return list;
}

std::optional<Location> settingsDefault() {
  auto lat = Settings::shared().number("default_latitude");
  auto lon = Settings::shared().number("default_longitude");
  if (!lat || !lon) return std::nullopt;
  return Location{*lat, *lon};
}

// Runs fn on the main loop for every manager that is updating then; a manager released meanwhile is skipped.
template <typename Fn>
void forEachUpdating(Fn fn) {
  RunLoop::main().post([fn] {
    auto snapshot = managers();
    for (LocationManager* m : snapshot) {
      auto& live = managers();
      if (std::find(live.begin(), live.end(), m) == live.end()) continue;
      if (m->updating()) fn(*m);
    }
  });
}

}  // namespace

LocationManager::LocationManager() { managers().push_back(this); }

LocationManager::~LocationManager() { std::erase(managers(), this); }

void LocationManager::requestAlwaysAuthorization() { authorizationRequests_.push_back("always"); }

void LocationManager::requestWhenInUseAuthorization() { authorizationRequests_.push_back("whenInUse"); }

void LocationManager::startUpdatingLocation() {
  updating_ = true;
  filterFrom_.reset();  // the first fix after a start is always delivered
  uint64_t session = ++session_;
  std::weak_ptr<int> alive = alive_;
  RunLoop::main().post([this, alive, session] {
    if (alive.expired() || !updating_ || session_ != session) return;
    deliverCurrent();
  });
}

void LocationManager::stopUpdatingLocation() {
  updating_ = false;
  ++session_;
}

void LocationManager::deliverCurrent() {
  if (auto where = simulatedLocation()) {
    deliver(*where);
  } else {
    fail({0, "location unknown"});
  }
}

void LocationManager::deliver(const Location& where) {
  if (filterFrom_ && distanceFilter_ > 0 && distance(*filterFrom_, where) < distanceFilter_) return;
  filterFrom_ = where;
  last_ = where;
  // The delegate may release this manager; nothing here is touched after the call.
  if (auto d = delegate_.lock()) d->locationManagerDidUpdateLocations(*this, {where});
}

void LocationManager::fail(const LocationError& error) {
  if (auto d = delegate_.lock()) d->locationManagerDidFailWithError(*this, error);
}

void LocationManager::setSimulatedLocation(std::optional<Location> where) {
  {
    auto& p = position();
    std::lock_guard lock(p.mutex);
    p.loaded = true;
    p.where = where;
  }
  forEachUpdating([](LocationManager& m) { m.deliverCurrent(); });
}

std::optional<Location> LocationManager::simulatedLocation() {
  auto& p = position();
  std::lock_guard lock(p.mutex);
  if (!p.loaded) {
    p.where = settingsDefault();
    p.loaded = true;
  }
  return p.where;
}

void LocationManager::simulateFailure(LocationError error) {
  forEachUpdating([error](LocationManager& m) { m.fail(error); });
}

size_t LocationManager::updatingCount() {
  return static_cast<size_t>(
      std::count_if(managers().begin(), managers().end(), [](const LocationManager* m) { return m->updating(); }));
}

void LocationManager::reset() {
  auto& p = position();
  std::lock_guard lock(p.mutex);
  p.loaded = false;
  p.where.reset();
}

double LocationManager::distance(const Location& a, const Location& b) {
  constexpr double kEarthRadius = 6371000.0;
  constexpr double kRad = M_PI / 180.0;
  double dLat = (b.latitude - a.latitude) * kRad;
  double dLon = (b.longitude - a.longitude) * kRad;
  double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
             std::cos(a.latitude * kRad) * std::cos(b.latitude * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

}  // namespace selvaro
