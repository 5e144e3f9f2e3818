#pragma once
// Shared by the loader tests: a fresh main loop on a manual clock and a private data folder of their own.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/foundation/Files.h"
#include "platform/foundation/TempDir.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/PageLoader.h"

namespace selvaro::testing {

class LoadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunLoop::resetMain(std::make_shared<ManualClock>());
    Files::setRootForTesting(home_.path());
  }
  void TearDown() override {
    PageLoader::setShared(nullptr);
    ImageLoader::setShared(nullptr);
    Files::setRootForTesting("");
    RunLoop::resetMain(std::make_shared<ManualClock>());
  }

  // Loads through the loader and runs the main loop until the answer (real sockets answer on other threads).
  static LoadedImage loadImage(ImageLoader& loader, const std::string& url) {
    std::optional<LoadedImage> got;
    auto request = loader.load(url, [&](LoadedImage image) { got = std::move(image); });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return got.has_value(); }, 20)) << url;
    return got.value_or(LoadedImage{});
  }

  TempDir home_;
};

}  // namespace selvaro::testing
