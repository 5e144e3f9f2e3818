#pragma once
// A navigation stack on the key window over the fake transport, with a plain root screen, for the product list
// and the city selection; replies are answered by path, so image loads in between do not get in the way.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/SLBaseNavController.h"
#include "net/HttpBodies.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/AppHarness.h"
#include "support/FakeRequests.h"
#include "support/StartScreen.h"

namespace selvaro {

class ListsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root = ViewController::create<ViewController>();
    nav = start_screen::showInNav(app, root);
  }

  void TearDown() override { fake_requests::failPending(app); }

  void push(const std::shared_ptr<ViewController>& screen) {
    nav->pushViewController(screen, false);
    app.runUntilIdle();
  }

  static std::string salt() { return Settings::shared().get("signing_salt"); }

  std::vector<size_t> requestsTo(const std::string& path) { return fake_requests::requestsTo(app, path); }
  std::map<std::string, std::string> formOf(size_t index) { return fake_requests::formOf(app, index); }
  void answer(const std::string& path, const Value& data) { fake_requests::answer(app, path, data); }
  void failLatest(const std::string& path) {
    auto indices = requestsTo(path);
    ASSERT_FALSE(indices.empty()) << "no request to " << path;
    app.fake().fail(indices.back(), "connection refused");
    app.runUntilIdle();
  }

  AppHarness app;
  Inspector inspector;
  std::shared_ptr<ViewController> root;
  std::shared_ptr<SLBaseNavController> nav;
};

}  // namespace selvaro
