#pragma once
// Shared by the booking cell tests: a recorder of the cells' notifications with their objects and payloads, and a
// pinned device zone and day so that calendars open on a known month.

#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "booking/cells/BookingNotifications.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/loop/RunLoop.h"

namespace selvaro::testing {

struct Posted {
  std::string name;
  std::any object;
  Value userInfo;
  // "name {payload}" for comparing whole sequences in one line.
  std::string line() const { return name + " " + (userInfo.is_null() ? std::string("-") : userInfo.dump()); }
};

class CellRecorder {
 public:
  CellRecorder() {
    for (const char* name :
         {kNotificationDateCellChangeValue, kNotificationTimeCellChangeValue, kNotificationTicketPersonChangeValue,
          kNotificationRealPerson1ChangeValue, kNotificationRealPerson2ChangeValue, kNotificationRealPerson3ChangeValue,
          kNotificationTextCellChangeValue, kNotificationIconCellChangeValue}) {
      tokens_.push_back(NotificationCenter::defaultCenter().addObserver(name, [this](const Notification& n) {
        posted.push_back({n.name, n.object, n.userInfo});
      }));
    }
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& p : posted) out.push_back(p.line());
    return out;
  }
  void clear() { posted.clear(); }

  std::vector<Posted> posted;

 private:
  std::vector<ObserverToken> tokens_;
};

class CellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunLoop::resetMain(std::make_shared<ManualClock>());
    Dates::setDeviceTimeZone(std::make_shared<FixedTimeZone>(8 * 3600));
    Dates::setNowForTesting(std::chrono::sys_days{std::chrono::year{2026} / 12 / 12});
  }
  void TearDown() override {
    Dates::setDeviceTimeZone(nullptr);
    Dates::setNowForTesting(std::nullopt);
    RunLoop::resetMain(std::make_shared<ManualClock>());
  }
};

}  // namespace selvaro::testing
