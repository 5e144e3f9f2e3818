#pragma once
// The stand-in server in the test's own process, with its sample data, on a free loopback port, and a session of
// its sample traveller, for fixtures that drive screens against it over loopback.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/session/SessionRecord.h"
#include "standin/StandinServer.h"

namespace selvaro::standin_in_process {

// Quiet, started; nullptr (after a failed assertion) when the data or the port is not to be had.
inline std::unique_ptr<StandinServer> start() {
  auto data = StandinServer::loadData(SELVARO_STANDIN_DATA);
  EXPECT_TRUE(data);
  if (!data) return nullptr;
  StandinOptions options;
  options.quiet = true;
  options.log = [](const std::string&) {};
  auto server = std::make_unique<StandinServer>(std::move(*data), options);
  const bool started = server->start(0);
  EXPECT_TRUE(started);
  if (!started) return nullptr;
  return server;
}

// Signs the app in as the sample traveller with a session the server opened, so that it accepts the signatures.
inline void signInTraveller(StandinServer& server) {
  auto account = server.state().findAccount("traveller");
  ASSERT_TRUE(account);
  auto session = server.state().openSession(*account, "test");
  SessionRecord::writeLogin(Value{{"username", session.username}, {"token", session.token}, {"nonce", session.nonce}},
                            false);
}

}  // namespace selvaro::standin_in_process
