#pragma once
// The pay screen over the stand-in in the test's own process: the app's hosts point at it, and a session it opened
// signs the app in as one of its sample accounts.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/HttpTransport.h"
#include "pay/PayFixture.h"
#include "platform/foundation/Settings.h"
#include "standin/StandinServer.h"
#include "support/StandinInProcess.h"

namespace selvaro {

class StandinPayFixture : public PayFixture {
 protected:
  StandinPayFixture() : PayFixture(AppHarness::Transport::Curl) {}

  void SetUp() override {
    server = standin_in_process::start();
    ASSERT_TRUE(server);
    // The payment orders' notify URLs lie on the mobile web host; the stand-in plays both payment providers' servers.
    for (const char* host : {"user_api_base", "wechat_pay_api_base", "alipay_api_base", "mobile_web_base"})
      Settings::shared().set(host, server->baseUrl());
    PayFixture::SetUp();
  }
  // The app's connections close first, or the server would wait for them to time out.
  void TearDown() override {
    PayFixture::TearDown();
    HttpTransport::setShared(nullptr);
    if (server) server->stop();
  }

  void signInAs(const std::string& username) {
    auto account = server->state().findAccount(username);
    ASSERT_TRUE(account) << username;
    auto session = server->state().openSession(*account, "test");
    SessionRecord::writeLogin(Value{{"username", session.username}, {"token", session.token}, {"nonce", session.nonce}},
                              false);
  }

  std::unique_ptr<StandinServer> server;
};

}  // namespace selvaro
