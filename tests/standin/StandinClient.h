#pragma once
// A stand-in on a free loopback port with the sample data, and calls signed as the client signs them.

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/api/Signature.h"
#include "net/HttpBodies.h"
#include "platform/foundation/Settings.h"
#include "standin/StandinServer.h"

namespace selvaro {

struct StandinLogin {
  std::string username, token, nonce;
};

// A form post at one of the stand-in's payment control paths, from any thread, on a connection of its own: the status
// and the stand-in's refusal ("error"), if any.
inline std::pair<int, std::string> postPaid(int port, const std::string& path, const std::string& form) {
  httplib::Client client("127.0.0.1", port);
  auto res = client.Post(path, form, "application/x-www-form-urlencoded");
  // Twenty connections at once on a loaded machine now and then lose one before the stand-in reads it: it goes again.
  if (!res) res = client.Post(path, form, "application/x-www-form-urlencoded");
  if (!res) return {0, "(no answer: " + httplib::to_string(res.error()) + ")"};
  return {res->status, getString(parseJson(res->body).value_or(nullptr), "error")};
}

class StandinClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto data = StandinServer::loadData(SELVARO_STANDIN_DATA);
    ASSERT_TRUE(data);
    StandinOptions options;
    options.log = [](const std::string&) {};
    server_ = std::make_unique<StandinServer>(std::move(*data), options);
    ASSERT_TRUE(server_->start(0));
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  }

  // Posts the fields with the signature of exactly `signedValues`; the parsed reply, null when none.
  Value post(const std::string& path, FormFields fields, const std::vector<std::string>& signedValues) {
    fields.emplace_back("signature", signatureOf(signedValues));
    auto res = client_->Post(path.c_str(), formEncode(fields), "application/x-www-form-urlencoded");
    return res ? parseJson(res->body).value_or(nullptr) : Value(nullptr);
  }

  // A session call as the client builds it: `username`, `token` and the call's own fields, signed with the
  // nonce added to their values.
  Value call(const StandinLogin& s, const std::string& path, const FormFields& own = {}) {
    FormFields fields = {{"username", s.username}, {"token", s.token}};
    fields.insert(fields.end(), own.begin(), own.end());
    std::vector<std::string> values;
    for (const auto& [name, value] : fields) values.push_back(value);
    values.push_back(s.nonce);
    return post(path, fields, values);
  }

  StandinLogin login(const std::string& account = "traveller", const std::string& password = "secret123") {
    FormFields fields = {{"username", account}, {"passwd", password}, {"devicetoken", "d"}, {"type", "iOS"}};
    std::vector<std::string> values;
    for (const auto& [name, value] : fields) values.push_back(value);
    values.push_back(Settings::shared().get("signing_salt"));
    const Value reply = post("/user/login", fields, values);
    StandinLogin s{getString(reply["data"], "username"), getString(reply["data"], "token"),
                   getString(reply["data"], "nonce")};
    EXPECT_FALSE(s.nonce.empty()) << reply.dump();
    return s;
  }

  static std::string codeOf(const Value& reply) { return getString(reply, "err_code"); }

  std::unique_ptr<StandinServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

}  // namespace selvaro
