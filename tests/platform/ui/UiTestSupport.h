#pragma once
// Shared by the UI kit tests: a fresh main loop on a manual clock and no key window for every test, and a screen
// that writes its lifecycle calls to a log.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/loop/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"

namespace selvaro::testing {

using Log = std::vector<std::string>;

class LoggingScreen : public ViewController {
 public:
  LoggingScreen(std::string name, std::shared_ptr<Log> log) : name_(std::move(name)), log_(std::move(log)) {
    setTitle(name_);
  }
  ~LoggingScreen() override { log_->push_back(name_ + ".released"); }
  void viewDidLoad() override { log_->push_back(name_ + ".viewDidLoad"); }
  void viewWillAppear(bool) override { log_->push_back(name_ + ".viewWillAppear"); }
  void viewDidAppear(bool) override { log_->push_back(name_ + ".viewDidAppear"); }
  void viewWillDisappear(bool) override { log_->push_back(name_ + ".viewWillDisappear"); }
  void viewDidDisappear(bool) override { log_->push_back(name_ + ".viewDidDisappear"); }

 private:
  std::string name_;
  std::shared_ptr<Log> log_;
};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunLoop::resetMain(clock_);
    Application::reset();
  }
  void TearDown() override {
    Application::reset();
    RunLoop::resetMain(std::make_shared<ManualClock>());
  }
  static void runLoop() { RunLoop::main().runUntilIdle(); }
  // A key, visible window showing root.
  static std::shared_ptr<Window> showWindow(std::shared_ptr<ViewController> root) {
    auto window = std::make_shared<Window>();
    window->setRootViewController(std::move(root));
    window->makeKeyAndVisible();
    return window;
  }

  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
};

}  // namespace selvaro::testing
