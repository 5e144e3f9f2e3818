// The location stand-in as a screen uses it: a start delivers the simulated position on the loop, later moves
// reach only updating managers and respect the distance filter, and the default comes from the settings.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/device/Location.h"
#include "platform/foundation/Settings.h"
#include "platform/loop/RunLoop.h"

namespace selvaro {
namespace {

struct Recorder : LocationManagerDelegate {
  void locationManagerDidUpdateLocations(LocationManager&, const std::vector<Location>& locations) override {
    fixes.insert(fixes.end(), locations.begin(), locations.end());
  }
  void locationManagerDidFailWithError(LocationManager&, const LocationError& error) override {
    failures.push_back(error.code);
  }
  std::vector<Location> fixes;
  std::vector<int> failures;
};

class LocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunLoop::resetMain(std::make_shared<ManualClock>());
    Settings::reload();
    LocationManager::reset();
  }
  void TearDown() override {
    Settings::reload();
    LocationManager::reset();
    RunLoop::resetMain(std::make_shared<ManualClock>());
  }
  void run() { RunLoop::main().runUntilIdle(); }

  std::shared_ptr<Recorder> delegate = std::make_shared<Recorder>();
};

const Location kKyoto{35.0116, 135.7681};

TEST_F(LocationTest, StartDeliversTheSettingsDefaultOnTheNextLoopTurn) {
  LocationManager manager;
  manager.setDelegate(delegate);
  manager.startUpdatingLocation();
  EXPECT_TRUE(delegate->fixes.empty()) << "nothing is delivered inside the start call";
  run();
  ASSERT_EQ(delegate->fixes.size(), 1u);
  EXPECT_DOUBLE_EQ(delegate->fixes[0].latitude, std::stod(Settings::shared().get("default_latitude")));
  EXPECT_DOUBLE_EQ(delegate->fixes[0].longitude, std::stod(Settings::shared().get("default_longitude")));
  EXPECT_EQ(manager.location(), delegate->fixes[0]);
}

TEST_F(LocationTest, WithoutAnyPositionTheStartFails) {
  struct Case {
    const char* latitude;
    const char* longitude;
  };
  const Case kCases[] = {{"", ""}, {"north", "139.7"}, {"95", "139.7"}, {"35.6", "139.7east"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.latitude) + "," + c.longitude);
    Settings::shared().set("default_latitude", c.latitude);
    Settings::shared().set("default_longitude", c.longitude);
    LocationManager::reset();
    auto recorder = std::make_shared<Recorder>();
    LocationManager manager;
    manager.setDelegate(recorder);
    manager.startUpdatingLocation();
    run();
    EXPECT_TRUE(recorder->fixes.empty());
    EXPECT_EQ(recorder->failures, std::vector<int>{0});
  }
}

TEST_F(LocationTest, MovesReachOnlyUpdatingManagersBeyondTheirDistanceFilter) {
  LocationManager filtered, stopped;
  auto other = std::make_shared<Recorder>();
  filtered.setDelegate(delegate);
  filtered.setDistanceFilter(10);
  stopped.setDelegate(other);
  filtered.startUpdatingLocation();
  stopped.startUpdatingLocation();
  stopped.stopUpdatingLocation();  // also drops the fix already on its way
  run();
  EXPECT_EQ(delegate->fixes.size(), 1u);
  EXPECT_TRUE(other->fixes.empty());
  EXPECT_EQ(LocationManager::updatingCount(), 1u);

  Location start = delegate->fixes[0];
  LocationManager::setSimulatedLocation(Location{start.latitude + 0.00005, start.longitude});  // about 5.6 m
  run();
  EXPECT_EQ(delegate->fixes.size(), 1u) << "within the 10 m filter";
  LocationManager::setSimulatedLocation(kKyoto);
  run();
  ASSERT_EQ(delegate->fixes.size(), 2u);
  EXPECT_EQ(delegate->fixes[1], kKyoto);
  EXPECT_TRUE(other->fixes.empty());

  LocationManager::simulateFailure({1, "denied"});
  run();
  EXPECT_EQ(delegate->failures, std::vector<int>{1});
  EXPECT_TRUE(other->failures.empty());
}

TEST_F(LocationTest, AReleasedManagerOrDelegateGetsNothing) {
  auto manager = std::make_unique<LocationManager>();
  manager->setDelegate(delegate);
  manager->startUpdatingLocation();
  manager.reset();
  run();
  EXPECT_TRUE(delegate->fixes.empty());

  LocationManager kept;
  kept.setDelegate(delegate);
  kept.startUpdatingLocation();
  delegate.reset();
  run();  // an expired delegate: the fix is dropped without harm
  EXPECT_TRUE(kept.location().has_value());
}

TEST_F(LocationTest, AuthorisationRequestsAreRecordedInOrder) {
  LocationManager manager;
  manager.requestAlwaysAuthorization();
  manager.requestWhenInUseAuthorization();
  EXPECT_EQ(manager.authorizationRequests(), (std::vector<std::string>{"always", "whenInUse"}));
}

TEST(LocationDistance, GreatCircleMetres) {
  // One degree along a meridian, and along the equator, is the mean earth radius times pi / 180.
  EXPECT_NEAR(LocationManager::distance({10, 20}, {11, 20}), 111194.93, 0.01);
  EXPECT_NEAR(LocationManager::distance({0, 179.5}, {0, -179.5}), 111194.93, 0.01) << "across the date line";
  EXPECT_DOUBLE_EQ(LocationManager::distance(kKyoto, kKyoto), 0);
}

}  // namespace
}  // namespace selvaro
