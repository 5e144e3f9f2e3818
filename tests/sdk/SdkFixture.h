#pragma once
// Fresh main loop on a manual clock and fresh simulated outside services for each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/loop/RunLoop.h"
#include "sdk/CallLog.h"
#include "sdk/OutsideServices.h"

namespace selvaro {

class SdkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RunLoop::resetMain(std::make_shared<ManualClock>());
    OutsideServices::reset();
  }
  void TearDown() override {
    OutsideServices::reset();
    RunLoop::resetMain(std::make_shared<ManualClock>());
  }
  static void run() { RunLoop::main().runUntilIdle(); }

  // Everything a reader of the log could see, as one text.
  static std::string logText(const CallLog& log) {
    std::string out;
    for (const auto& r : log.all()) out += r.name + r.args.dump() + "\n";
    return out;
  }
};

}  // namespace selvaro
