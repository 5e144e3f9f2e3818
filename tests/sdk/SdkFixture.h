#pragma once
// Fresh main loop on a manual clock, fresh simulated outside services and a fake transport (for what the simulated
// providers send on their own) for each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/loop/RunLoop.h"
#include "sdk/CallLog.h"
#include "sdk/OutsideServices.h"
#include "support/net/FakeTransport.h"

namespace selvaro {

class SdkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RunLoop::resetMain(std::make_shared<ManualClock>());
    HttpTransport::setShared(transport);
    OutsideServices::reset();
  }
  void TearDown() override {
    OutsideServices::reset();
    HttpTransport::setShared(nullptr);
    RunLoop::resetMain(std::make_shared<ManualClock>());
  }
  static void run() { RunLoop::main().runUntilIdle(); }

  // Everything a reader of the log could see, as one text.
  static std::string logText(const CallLog& log) {
    std::string out;
    for (const auto& r : log.all()) out += r.name + r.args.dump() + "\n";
    return out;
  }

  std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
};

}  // namespace selvaro
