#pragma once
// A booking form driven over loopback against the stand-in with its sample data, signed in as the sample
// traveller: the stand-in checks every signature and keeps the orders it takes.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "net/HttpTransport.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "standin/StandinServer.h"
#include "support/AppHarness.h"
#include "support/StandinInProcess.h"

namespace selvaro {

template <class Driver>
class OnStandin : public ::testing::Test {
 protected:
  void SetUp() override {
    server = standin_in_process::start();
    ASSERT_TRUE(server);
    f = std::make_unique<Driver>(AppHarness::Transport::Curl);
    Settings::shared().set("user_api_base", server->baseUrl());
    ASSERT_NO_FATAL_FAILURE(standin_in_process::signInTraveller(*server));
    username = UserDefaults::standard().stringForKey("username").value_or("");
  }
  // The app's connections close first, or the server would wait for them to time out.
  void TearDown() override {
    f.reset();
    HttpTransport::setShared(nullptr);
    if (server) server->stop();
  }

  bool spinning() const {
    for (const auto& h : f->app.huds())
      if (h.rfind("spinner:", 0) == 0) return true;
    return false;
  }
  // Every request answered.
  bool settle() {
    return f->app.runUntil([&] { return !spinning(); }, 5);
  }
  // Opens the product's form and waits for its booking information; answers its first open day.
  std::string load(const std::string& id) {
    f->show(id);
    if (!f->app.runUntil([&] { return f->form->reserveOrderModel() != nullptr; }, 5) || !settle()) return "";
    auto days = f->form->reserveOrderModel()->open_date();
    return days.is_array() && !days.empty() ? textOf(days.front()) : "";
  }
  // The order the stand-in keeps, as sent.
  std::map<std::string, std::string> kept(const std::string& orderId) {
    auto order = server->orders().find(orderId, username);
    if (!order) return {};
    return {order->fields.begin(), order->fields.end()};
  }

  std::unique_ptr<StandinServer> server;
  std::unique_ptr<Driver> f;
  std::string username;
};

}  // namespace selvaro
