// The stand-in over loopback, as the client meets it: signed form posts, the operations API, OAuth and control.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/api/Signature.h"
#include "crypto/Digest.h"
#include "net/HttpBodies.h"
#include "platform/foundation/Settings.h"
#include "standin/StandinServer.h"

namespace selvaro {
namespace {

// The values of the fields in the order given, names dropped: the list that signatureOf signs, to
// which the tests then add the salt or the nonce.
std::vector<std::string> valuesOf(const FormFields& fields) {
  std::vector<std::string> values;
  for (const auto& [name, value] : fields) values.push_back(value);
  return values;
}

// Takes the list by value, so the caller's list stays as it was; for example plus({"a", "b"},
// salt()) gives {"a", "b", salt}, which puts the secret last among the signed values.
std::vector<std::string> plus(std::vector<std::string> values, const std::string& extra) {
  values.push_back(extra);
  return values;
}

// Each test gets a fresh server on a port of its own, with the sample data and the log kept in
// memory, so tests can read SMS codes from the log and check what it leaks.
class StandinServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto data = StandinServer::loadData(SELVARO_STANDIN_DATA);
    ASSERT_TRUE(data);
    StandinOptions options;
    // The server may log from its connection threads, so each line is added under logMutex_;
    // logText reads the lines under the same lock.
    options.log = [this](const std::string& line) {
      std::lock_guard<std::mutex> lock(logMutex_);
      log_.push_back(line);
    };
    server_ = std::make_unique<StandinServer>(*data, options);
    // Port 0 lets the system choose a free port, so the client must be built after start succeeds
    // and must read the port from port().
    ASSERT_TRUE(server_->start(0));
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  }

  static std::string salt() { return Settings::shared().get("signing_salt"); }

  // Posts the fields with `signature` set to the given value; the parsed reply (null when not JSON).
  Value postWithSignature(const std::string& path, FormFields fields, const std::string& signature) {
    // The signature field goes after the signed fields, and an empty signature is still sent as a
    // field, which is what the "no signature" case posts.
    fields.emplace_back("signature", signature);
    auto res = client_->Post(path.c_str(), formEncode(fields), "application/x-www-form-urlencoded");
    // A post with no answer gives a null Value and leaves lastContentType_ at the previous reply's
    // type.
    if (!res) return nullptr;
    // Kept for each answered post, so a test can check the type of its last reply, as
    // PublicCallsAreSignedWithTheSalt does after its loop.
    lastContentType_ = res->get_header_value("Content-Type");
    return parseJson(res->body).value_or(nullptr);
  }
  // Signed as the client signs a public call: every value plus the salt.
  Value postPublic(const std::string& path, const FormFields& fields) {
    return postWithSignature(path, fields, signatureOf(plus(valuesOf(fields), salt())));
  }

  // A password login posted as a public call, with a fixed device token and type "iOS".
  Value login(const std::string& account, const std::string& password) {
    return postPublic("/user/login",
                      {{"username", account}, {"passwd", password}, {"devicetoken", "dev1"}, {"type", "iOS"}});
  }

  std::string logText() {
    std::lock_guard<std::mutex> lock(logMutex_);
    std::string all;
    for (const auto& line : log_) all += line + "\n";
    return all;
  }

  // The code a person would read in the log.
  std::string smsCodeInLog(const std::string& mobile) {
    const std::string text = logText();
    const std::string marker = "SMS code for " + mobile + ": ";
    auto at = text.rfind(marker);
    // rfind finds the latest code sent to the number, so after a second mcode the newer code is
    // read; the six characters after the marker are returned, or "" when no code was logged.
    return at == std::string::npos ? "" : text.substr(at + marker.size(), 6);
  }

  // Before the server, which logs into them until it has stopped.
  std::mutex logMutex_;
  std::vector<std::string> log_;
  std::unique_ptr<StandinServer> server_;
  std::unique_ptr<httplib::Client> client_;
  // Empty until the first post through postWithSignature gets an answer.
  std::string lastContentType_;
};

// A successful login reply has err_code "0" and a data object that carries the username, a
// non-empty token, nonce and rongtoken, and an avatar key whose value may be empty.
void expectLoginData(const Value& reply, const std::string& username) {
  EXPECT_EQ(getString(reply, "err_code"), "0") << reply.dump();
  const Value* data = getMember(reply, "data");
  ASSERT_TRUE(data && data->is_object()) << reply.dump();
  EXPECT_EQ(getString(*data, "username"), username);
  for (const char* key : {"token", "nonce", "rongtoken"}) EXPECT_FALSE(getString(*data, key).empty()) << key;
  EXPECT_TRUE(data->contains("avatar"));
}

// Every case posts a login of the same shape with a different signature, and only a digest of
// exactly the sent values plus the salt passes.
TEST_F(StandinServerTest, PublicCallsAreSignedWithTheSalt) {
  const FormFields fields = {{"username", "traveller"}, {"passwd", "secret123"}, {"devicetoken", "d"}, {"type", "iOS"}};
  // "étape" sorts before "fable" on the phone (é decomposes to e + accent) but after it byte by byte.
  const FormFields accented = {{"username", "étape"}, {"passwd", "fable"}, {"devicetoken", "d"}, {"type", "iOS"}};
  struct Case {
    const char* name;
    FormFields sent;
    std::string signature;
    std::string errCode;
  };
  // The signature in "field changed after signing" covers devicetoken "d" while "other" is sent.
  // The "accented text" case gets past the signature check and is then refused as an unknown
  // account, so its 1002 shows that the server accepts signatureOf's ordering.
  const std::vector<Case> cases = {
      {"values plus salt", fields, signatureOf(plus(valuesOf(fields), salt())), "0"},
      {"no salt", fields, signatureOf(valuesOf(fields)), "1001"},
      {"another salt", fields, signatureOf(plus(valuesOf(fields), "not-the-salt")), "1001"},
      {"field changed after signing",
       {{"username", "traveller"}, {"passwd", "secret123"}, {"devicetoken", "other"}, {"type", "iOS"}},
       signatureOf(plus(valuesOf(fields), salt())),
       "1001"},
      {"no signature", fields, "", "1001"},
      // Accepted as signed, refused as an unknown account.
      {"accented text, platform order", accented, signatureOf(plus(valuesOf(accented), salt())), "1002"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Value reply = postWithSignature("/user/login", c.sent, c.signature);
    EXPECT_EQ(getString(reply, "err_code"), c.errCode) << reply.dump();
    // A signature refusal carries a fixed message and a data key whose value is null, not a
    // missing key.
    if (c.errCode == "1001") {
      EXPECT_EQ(getString(reply, "err_msg"), "签名错误");
      EXPECT_TRUE(reply.contains("data") && reply["data"].is_null());
    }
  }
  // The reply type is read after the last case, the accented login, which was refused.
  EXPECT_EQ(lastContentType_, "text/html; charset=utf-8");

  // Sorting the accented array byte by byte gives another signature, which the server refuses.
  std::vector<std::string> array = plus(valuesOf(accented), salt());
  std::sort(array.begin(), array.end());
  std::string joined;
  for (const auto& t : array) joined += t;
  // For this input the byte order and signatureOf's order must give different digests, or the
  // refusal below would prove nothing.
  ASSERT_NE(md5Hex(joined), signatureOf(plus(valuesOf(accented), salt())));
  EXPECT_EQ(getString(postWithSignature("/user/login", accented, md5Hex(joined)), "err_code"), "1001");
}

// Two routes are added to the running server: one that echoes the session user and the id field,
// and one that declares the only fields its callers sign.
TEST_F(StandinServerTest, SessionCallsAreSignedWithTheSessionNonce) {
  server_->addForm("/test/echo", StandinAccess::kSession, [](const StandinCall& call) {
    return StandinReply::ok({{"user", call.session->username}, {"id", call.field("id")}});
  });
  // An endpoint whose callers sign only some of the fields.
  server_->addForm("/test/partial", {StandinAccess::kSession, [](const StandinCall&) { return StandinReply::ok(1); },
                                     std::vector<std::string>{"username", "token", "id"}});
  // The login reply's data holds the session's username, token and nonce, and every session call
  // below is signed with that nonce.
  Value session = login("traveller", "secret123")["data"];
  const std::string username = getString(session, "username"), token = getString(session, "token"),
                    nonce = getString(session, "nonce");
  const FormFields fields = {{"username", username}, {"token", token}, {"id", "42"}};
  const FormFields withExtra = {{"username", username}, {"token", token}, {"id", "42"}, {"page", "1"}};
  struct Case {
    const char* name;
    const char* path;
    FormFields sent;
    std::vector<std::string> array;
    std::string errCode;
  };
  // In "unknown token" and "no username" the signature does cover the values sent plus the nonce,
  // so the 102 comes from the session, not the signature. In the last case "page" is sent but left
  // out of the signed values, and /test/partial accepts it because its list names only username,
  // token and id.
  const std::vector<Case> cases = {
      {"values plus nonce", "/test/echo", fields, plus(valuesOf(fields), nonce), "0"},
      {"salt instead of nonce", "/test/echo", fields, plus(valuesOf(fields), salt()), "1001"},
      {"nonce, changed id",
       "/test/echo",
       {{"username", username}, {"token", token}, {"id", "43"}},
       plus(valuesOf(fields), nonce),
       "1001"},
      {"unknown token",
       "/test/echo",
       {{"username", username}, {"token", "0000"}, {"id", "42"}},
       {username, "0000", "42", nonce},
       "102"},
      {"no username", "/test/echo", {{"token", token}, {"id", "42"}}, {token, "42", nonce}, "102"},
      {"only the listed fields signed", "/test/partial", withExtra, plus(valuesOf(fields), nonce), "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Value reply = postWithSignature(c.path, c.sent, signatureOf(c.array));
    EXPECT_EQ(getString(reply, "err_code"), c.errCode) << reply.dump();
    // Session refusals carry their own fixed message.
    if (c.errCode == "102") {
      EXPECT_EQ(getString(reply, "err_msg"), "登录已过期,请重新登录");
    }
  }
  // The reply's data shows the session's user and the id field as the handler read them.
  Value echo = postWithSignature("/test/echo", fields, signatureOf(plus(valuesOf(fields), nonce)));
  EXPECT_EQ(getString(echo["data"], "user"), "traveller");
  EXPECT_EQ(getString(echo["data"], "id"), "42");

  // After endSessions the same correctly signed post that passed before is refused with 102, the
  // session refusal.
  server_->state().endSessions();
  EXPECT_EQ(getString(postWithSignature("/test/echo", fields, signatureOf(plus(valuesOf(fields), nonce))), "err_code"),
            "102");
}

// The operations API takes a JSON body. The sign is the upper-case MD5 of the app secret followed
// by AppKey, ExecutorID, TimeStamp and Version, each name with its value, so the other fields are
// not part of the sign.
TEST_F(StandinServerTest, OperationsApiChecksTheSignAndOffersTheChosenUpdate) {
  auto request = [](const std::string& timestamp) {
    Value body = {{"appProduct", "1"},      {"appSystem", "2"},   {"versionNo", "3.1.1"},
                  {"group", "Operation"},   {"Version", "0.0.1"}, {"AppKey", Settings::shared().get("ops_app_key")},
                  {"TimeStamp", timestamp}, {"ExecutorID", "1"},  {"apiVersion", "v1.0.0"},
                  {"moduleKeyLogo", ""},    {"actionKeyLogo", ""}};
    body["sign"] = md5HexUpper(Settings::shared().get("ops_app_secret") + "AppKey" + body["AppKey"].get<std::string>() +
                               "ExecutorID1TimeStamp" + timestamp + "Version0.0.1");
    return body;
  };
  auto post = [this](const Value& body) {
    auto res = client_->Post("/api/appversion/validate", body.dump(), "application/json");
    return res ? parseJson(res->body).value_or(nullptr) : Value(nullptr);
  };
  Value good = request("1700000000");
  // Each variant is a copy of good with one change, so each case tests one check. wrongKey keeps a
  // sign made with the old key and still gets 1002, not 1001.
  Value wrongSign = good, noSign = good, wrongKey = good, changedStamp = good;
  wrongSign["sign"] = md5HexUpper("something else");
  noSign.erase("sign");
  wrongKey["AppKey"] = "1234567";
  changedStamp["TimeStamp"] = "1700000001";
  struct Case {
    const char* name;
    Value body;
    long long errCode;
  };
  for (const auto& c : std::vector<Case>{{"good", good, 0},
                                         {"wrong sign", wrongSign, 1001},
                                         {"no sign", noSign, 1001},
                                         {"time stamp changed after signing", changedStamp, 1001},
                                         {"unknown app key", wrongKey, 1002}}) {
    SCOPED_TRACE(c.name);
    Value reply = post(c.body);
    EXPECT_EQ(getInt(reply, "err_code", -1), c.errCode) << reply.dump();
  }

  // The control endpoint switches both version checks.
  struct Mode {
    const char* mode;
    int needUpdate, isForced;
    const char* enforce;
    const char* version;
  };
  // "none" comes last, so after the loop the update state is none, which the refused mode below
  // must leave as it is.
  for (const auto& m : std::vector<Mode>{
           {"optional", 1, 0, "false", "3.2.0"}, {"forced", 1, 1, "true", "3.2.0"}, {"none", 0, 0, "false", "3.1.1"}}) {
    SCOPED_TRACE(m.mode);
    auto set = client_->Post((std::string("/_standin/update?mode=") + m.mode).c_str(), "", "text/plain");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->status, 200);
    Value body = post(good)["body"];
    EXPECT_EQ(getInt(body, "needUpdate", -1), m.needUpdate);
    EXPECT_EQ(getInt(body["model"], "isForced", -1), m.isForced);
    // Update text is given exactly when an update is offered.
    EXPECT_EQ(getString(body["model"], "contents").empty(), m.needUpdate == 0);

    // This endpoint answers a flat object without the err_code envelope, and its enforce flag
    // follows the same control setting.
    auto ios = client_->Post("/api/version_ios", "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(ios);
    Value reply = parseJson(ios->body).value_or(nullptr);
    EXPECT_EQ(getString(reply, "enforce"), m.enforce);
    EXPECT_EQ(getString(reply, "version"), m.version);
    EXPECT_EQ(getString(reply, "fortest"), "false");
    EXPECT_FALSE(getString(reply, "url").empty());
    EXPECT_FALSE(reply.contains("err_code"));
  }
  auto bad = client_->Post("/_standin/update?mode=sometimes", "", "text/plain");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  // A refused mode leaves the update state as the last accepted one set it.
  EXPECT_EQ(server_->state().update(), StandinUpdate::kNone);
}

TEST_F(StandinServerTest, SmsCodeFromTheLogSignsInOnce) {
  const std::string mobile = "13712345678";
  auto mcode = [&](const std::string& number) {
    return postPublic("/user/mcode", {{"mobile", number}, {"timestamp", "1700000000"}});
  };
  auto mlogin = [&](const std::string& code) {
    return postPublic("/user/mlogin", {{"mobile", mobile}, {"mcode", code}, {"devicetoken", "d"}, {"type", "iOS"}});
  };
  // A ten-digit number is refused with 1005, and the real number then gets err_code "0" with a
  // data object.
  EXPECT_EQ(getString(mcode("1371234567"), "err_code"), "1005");
  Value sent = mcode(mobile);
  EXPECT_EQ(getString(sent, "err_code"), "0");
  EXPECT_TRUE(sent["data"].is_object());
  // The code is taken from the log as a person would read it, and it must match the code the state
  // holds for the number.
  const std::string code = smsCodeInLog(mobile);
  ASSERT_EQ(code.size(), 6u) << logText();
  EXPECT_EQ(server_->state().currentCode(mobile), code);

  // Uses a wrong code that can never equal the real one, so the refusal is certain.
  EXPECT_EQ(getString(mlogin(code == "000000" ? "111111" : "000000"), "err_code"), "1003");
  Value reply = mlogin(code);
  expectLoginData(reply, mobile);  // an unknown number gets an account of its own
  // The session is found under the mobile number as its username, and it records the path that
  // opened it.
  auto session = server_->state().findSession(mobile, getString(reply["data"], "token"));
  ASSERT_TRUE(session);
  EXPECT_EQ(session->nonce, getString(reply["data"], "nonce"));
  EXPECT_EQ(session->openedBy, "/user/mlogin");
  EXPECT_EQ(getString(mlogin(code), "err_code"), "1003");  // used up
}

TEST_F(StandinServerTest, PasswordLoginAndRegistration) {
  Value wrong = login("traveller", "secret124");
  EXPECT_EQ(getString(wrong, "err_code"), "1002");
  EXPECT_EQ(getString(wrong, "err_msg"), "用户名或密码错误");
  expectLoginData(login("13800000000", "secret123"), "traveller");  // by mobile number too

  const FormFields form = {{"mobile", "13600000000"}, {"type", "iOS"}, {"passwd", "pa55word"}, {"devicetoken", "d"}};
  // Registering returns login data with the mobile number as the username. Registering the same
  // form again is refused with 1004, and the new password then logs in.
  expectLoginData(postPublic("/user/register", form), "13600000000");
  EXPECT_EQ(getString(postPublic("/user/register", form), "err_code"), "1004");
  expectLoginData(login("13600000000", "pa55word"), "13600000000");
  // Three sessions are open: the login by mobile number, the registration and the login after it.
  // The failed password login opened none.
  EXPECT_EQ(server_->state().sessions().size(), 3u);

  // What a person reads in the log never carries a secret of the run.
  const std::string log = logText();
  // The log line gives the method, the path and the err_code of each call.
  EXPECT_NE(log.find("POST /user/login -> 1002"), std::string::npos) << log;
  for (const auto& s : server_->state().sessions()) {
    EXPECT_EQ(log.find(s.nonce), std::string::npos);
    EXPECT_EQ(log.find(s.token), std::string::npos);
  }
  for (const std::string& secret : {std::string("secret123"), std::string("pa55word"), salt()})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

// Sign-in with an outside account, posted as a public call, with the key as the account key and
// the device token made from it.
TEST_F(StandinServerTest, OutsideAccountIsBoundThroughAnSmsLogin) {
  auto auth = [&](const std::string& type, const std::string& key) {
    return postPublic("/user/auth",
                      {{"devicetoken", key + "default"}, {"authtype", type}, {"authkey", key}, {"type", "iOS"}});
  };
  // A key that is not bound still gets err_code "0", but its data is not an object and no session
  // is opened.
  Value unbound = auth("qq", "NEWQQOPENID");
  EXPECT_EQ(getString(unbound, "err_code"), "0");
  EXPECT_FALSE(unbound["data"].is_object()) << unbound.dump();
  EXPECT_TRUE(server_->state().sessions().empty());

  expectLoginData(auth("weixin", "oU2f8sample0traveller0unionid"), "traveller");  // bound in the sample data

  // Binding: SMS code for the traveller's number, then mlogin with the outside key.
  postPublic("/user/mcode", {{"mobile", "13800000000"}, {"timestamp", "1"}});
  // Adding authkey and authtype to an SMS login binds that key, for that type, to the account of
  // the mobile number.
  const FormFields bind = {{"mobile", "13800000000"},  {"mcode", smsCodeInLog("13800000000")},
                           {"devicetoken", "d"},       {"type", "iOS"},
                           {"authkey", "NEWQQOPENID"}, {"authtype", "qq"}};
  expectLoginData(postPublic("/user/mlogin", bind), "traveller");
  expectLoginData(auth("qq", "NEWQQOPENID"), "traveller");
  EXPECT_FALSE(auth("weibo", "NEWQQOPENID")["data"].is_object());  // the key is bound for its own type only
}

TEST_F(StandinServerTest, WeChatCodeExchange) {
  const std::string id = Settings::shared().get("wechat_app_id"), secret = Settings::shared().get("wechat_app_secret");
  // The WeChat code exchange as a GET, with each query value percent-encoded.
  auto exchange = [&](const std::string& appid, const std::string& sec, const std::string& code) {
    std::string target = "/sns/oauth2/access_token?appid=" + percentEncode(appid) + "&secret=" + percentEncode(sec) +
                         "&code=" + percentEncode(code) + "&grant_type=authorization_code";
    auto res = client_->Get(target.c_str());
    return res ? parseJson(res->body).value_or(nullptr) : Value(nullptr);
  };
  Value known = exchange(id, secret, "sample-wechat-code");
  EXPECT_EQ(getString(known, "unionid"), "oU2f8sample0traveller0unionid");
  EXPECT_FALSE(getString(known, "access_token").empty());
  EXPECT_FALSE(getString(known, "openid").empty());

  Value fresh = exchange(id, secret, "code-of-someone-new");
  EXPECT_FALSE(getString(fresh, "unionid").empty());
  // A second exchange of the same new code gives the same unionid, so an unknown code is tied to
  // one identity, not given a new one each time.
  EXPECT_EQ(getString(exchange(id, secret, "code-of-someone-new"), "unionid"), getString(fresh, "unionid"));

  // A wrong app id, a wrong secret and an empty code each give an errcode of their own.
  EXPECT_EQ(getInt(exchange("wx0000000000000000", secret, "sample-wechat-code"), "errcode"), 40013);
  EXPECT_EQ(getInt(exchange(id, "0123", "sample-wechat-code"), "errcode"), 40125);
  EXPECT_EQ(getInt(exchange(id, secret, ""), "errcode"), 41008);
}

}  // namespace
}  // namespace selvaro
