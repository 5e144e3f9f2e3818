#include "standin/AccountEndpoints.h"

#include <algorithm>
#include <cctype>

#include "standin/StandinServer.h"

namespace selvaro {
namespace {

Value loginData(const StandinServer& server, const StandinSession& session) {
  // Sample avatars are paths on this server, whose port is known only once it runs.
  std::string avatar = session.avatar;
  if (!avatar.empty() && avatar.front() == '/') avatar = server.baseUrl() + avatar;
  return {{"username", session.username},
          {"token", session.token},
          {"nonce", session.nonce},
          {"avatar", avatar},
          {"rongtoken", session.rongtoken}};
}

StandinReply openSession(StandinServer& server, const StandinAccount& account, const std::string& path) {
  StandinSession session = server.state().openSession(account, path);
  server.trace("session opened for " + account.username + " by " + path);
  return StandinReply::ok(loginData(server, session));
}

bool isMobileNumber(const std::string& text) {
  return text.size() == 11 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

void addAccountEndpoints(StandinServer& server) {
  server.addForm("/user/mcode", StandinAccess::kPublic, [&server](const StandinCall& call) {
    if (auto missing = call.require({"mobile", "timestamp"})) return *missing;
    const std::string mobile = call.field("mobile");
    if (!isMobileNumber(mobile)) return StandinReply::error("1005", "手机号码格式不正确");
    // The stand-in sends no SMS: its log is where a person reads the code.
    server.log("SMS code for " + mobile + ": " + server.state().issueCode(mobile));
    return StandinReply::ok({{"mobile", mobile}});
  });

  // Also binds an outside account when `authkey` and `authtype` come along; an unknown number gets an account.
  server.addForm("/user/mlogin", StandinAccess::kPublic, [&server](const StandinCall& call) {
    if (auto missing = call.require({"mobile", "mcode"})) return *missing;
    const std::string mobile = call.field("mobile");
    if (!server.state().takeCode(mobile, call.field("mcode"))) return StandinReply::error("1003", "验证码错误");
    auto account = server.state().accountByMobile(mobile);
    if (!account) {
      StandinAccount created{mobile, "", mobile, "", ""};
      server.state().addAccount(created);
      account = server.state().accountByMobile(mobile);
      if (!account) return StandinReply::error("1004", "该手机号已注册");
    }
    const std::string authkey = call.field("authkey"), authtype = call.field("authtype");
    if (!authkey.empty() && !authtype.empty()) {
      server.state().bind(authtype, authkey, account->username);
      server.trace(authtype + " account bound to " + account->username);
    }
    return openSession(server, *account, "/user/mlogin");
  });

  server.addForm("/user/login", StandinAccess::kPublic, [&server](const StandinCall& call) {
    if (auto missing = call.require({"username", "passwd"})) return *missing;
    auto account = server.state().findAccount(call.field("username"));
    if (!account || account->password.empty() || account->password != call.field("passwd"))
      return StandinReply::error("1002", "用户名或密码错误");
    return openSession(server, *account, "/user/login");
  });

  server.addForm("/user/register", StandinAccess::kPublic, [&server](const StandinCall& call) {
    if (auto missing = call.require({"mobile", "passwd"})) return *missing;
    const std::string mobile = call.field("mobile");
    StandinAccount account{mobile, call.field("passwd"), mobile, "", ""};
    if (server.state().findAccount(mobile) || !server.state().addAccount(account))
      return StandinReply::error("1004", "该手机号已注册");
    return openSession(server, account, "/user/register");
  });

  // An outside account that no account is bound to answers a text instead of a login dictionary, which the
  // client reads as "ask for a mobile number to bind".
  server.addForm("/user/auth", StandinAccess::kPublic, [&server](const StandinCall& call) {
    if (auto missing = call.require({"authkey", "authtype"})) return *missing;
    const std::string authtype = call.field("authtype");
    if (auto username = server.state().boundUsername(authtype, call.field("authkey"))) {
      if (auto account = server.state().findAccount(*username)) return openSession(server, *account, "/user/auth");
    }
    server.trace(authtype + " account not bound yet: binding asked for");
    return StandinReply{"0", "请绑定手机号", ""};
  });
}

}  // namespace selvaro
