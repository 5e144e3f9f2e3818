#pragma once
// Shared by the UI kit tests: a fresh main loop on a manual clock and no key window for every test, a screen that
// writes its lifecycle calls to a log, and a screen of one button.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/loop/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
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

// A full-screen screen holding one button "go" at (20, 100), 100 x 40, that counts its taps.
class ButtonScreen : public ViewController {
 public:
  void viewDidLoad() override {
    button = std::make_shared<Button>("go");
    button->setFrame({20, 100, 100, 40});
    button->addAction([this] { ++taps; });
    view()->addSubview(button);
  }
  std::shared_ptr<Button> button;
  int taps = 0;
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
