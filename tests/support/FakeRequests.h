#pragma once
// Finding and answering the fake transport's requests by path, for fixtures that drive a screen over it; replies
// go to the latest request to a path, so image loads and other requests in between do not get in the way.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "net/HttpBodies.h"
#include "platform/foundation/Value.h"
#include "support/AppHarness.h"

namespace selvaro::fake_requests {

// Indices into the fake transport's requests of those posted to the path.
inline std::vector<size_t> requestsTo(AppHarness& app, const std::string& path) {
  std::vector<size_t> out;
  auto all = app.fake().requests();
  for (size_t i = 0; i < all.size(); ++i) {
    const auto& url = all[i].url;
    if (url.size() >= path.size() && url.compare(url.size() - path.size(), path.size(), path) == 0) out.push_back(i);
  }
  return out;
}

inline std::map<std::string, std::string> formOf(AppHarness& app, size_t index) {
  std::map<std::string, std::string> out;
  for (auto& [name, value] : formDecode(app.fake().request(index).body)) out[name] = value;
  return out;
}

// The envelope as the reply body of the latest request to the path.
inline void reply(AppHarness& app, const std::string& path, const Value& envelope) {
  auto indices = requestsTo(app, path);
  ASSERT_FALSE(indices.empty()) << "no request to " << path;
  app.fake().respond(indices.back(), HttpResponse{200, "application/json", toJsonText(envelope), ""});
  app.runUntilIdle();
}

// A success envelope around data, for the latest request to the path.
inline void answer(AppHarness& app, const std::string& path, const Value& data) {
  reply(app, path, Value{{"err_code", "0"}, {"err_msg", ""}, {"data", data}});
}

// Fails every request still waiting: one never answered keeps its service (and so its screen) alive through the
// fake's callback.
inline void failPending(AppHarness& app) {
  while (app.fake().pendingCount() > 0) app.fake().fail("test over");
  app.runUntilIdle();
}

}  // namespace selvaro::fake_requests
