#pragma once
// The start screen as the launch installs it: the root of the application's navigation stack on the key window,
// over the fake transport; its version request is answered by each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ui/SLBaseNavController.h"
#include "catalogue/SLMainViewController.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Window.h"
#include "support/AppHarness.h"

namespace selvaro {

class StartScreen {
 public:
  void show() {
    main = ViewController::create<SLMainViewController>();
    nav = ViewController::create<SLBaseNavController>(main);
    app.window()->setRootViewController(nav);
    app.window()->makeKeyAndVisible();
    app.runUntilIdle();
  }
  // The reply of the version request, as the server sends it (a top-level object, labelled text/html).
  void answerVersion(const Value& reply) { answerVersion(200, "text/html; charset=utf-8", reply.dump()); }
  void answerVersion(long status, const std::string& contentType, const std::string& body) {
    app.fake().respondJson(status, contentType, body);
    app.runUntilIdle();
  }
  // What is presented over the stack, null when nothing.
  std::shared_ptr<ViewController> presented() {
    auto& all = app.window()->presentedViewControllers();
    return all.empty() ? nullptr : all.back();
  }

  AppHarness app;
  Inspector inspector;
  std::shared_ptr<SLMainViewController> main;
  std::shared_ptr<SLBaseNavController> nav;
};

class StartScreenTest : public ::testing::Test, public StartScreen {};

}  // namespace selvaro
