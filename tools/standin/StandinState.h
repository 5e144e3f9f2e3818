#pragma once
// What the stand-in remembers during one run: accounts, bound outside accounts, sessions, SMS codes and the
// update the version checks offer. Every member may be called from any server thread.

#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace selvaro {

struct StandinAccount {
  std::string username;
  std::string password;  // empty: the account signs in by SMS code only
  std::string mobile;
  std::string email;
  std::string avatar;
};

struct StandinSession {
  std::string username;
  std::string token;
  std::string nonce;
  std::string avatar;
  std::string rongtoken;
  std::string openedBy;  // the endpoint that opened it
};

// An identity of the WeChat OAuth stand-in.
struct StandinWeChatUser {
  std::string openid;
  std::string unionid;
};

enum class StandinUpdate { kNone, kOptional, kForced };
std::optional<StandinUpdate> parseStandinUpdate(const std::string& text);  // "none", "optional", "forced"
std::string standinUpdateName(StandinUpdate update);

class StandinState {
 public:
  // Reads the "accounts", "outside_accounts", "wechat" and "version" sections; malformed entries are skipped.
  explicit StandinState(const Value& data);

  // By user name, mobile number or e-mail.
  std::optional<StandinAccount> findAccount(const std::string& login) const;
  std::optional<StandinAccount> accountByMobile(const std::string& mobile) const;
  // False when the user name or the mobile number is taken.
  bool addAccount(const StandinAccount& account);

  // The account's avatar address, also for its open sessions, so that the next login answers it.
  void setAvatar(const std::string& username, const std::string& avatar);

  std::optional<std::string> boundUsername(const std::string& authtype, const std::string& authkey) const;
  void bind(const std::string& authtype, const std::string& authkey, const std::string& username);

  // A fresh 6-digit code for the number; it replaces the one before.
  std::string issueCode(const std::string& mobile);
  // True when the code is the number's current one; a matching code is used up.
  bool takeCode(const std::string& mobile, const std::string& code);
  std::optional<std::string> currentCode(const std::string& mobile) const;

  StandinSession openSession(const StandinAccount& account, const std::string& openedBy);
  std::optional<StandinSession> findSession(const std::string& username, const std::string& token) const;
  std::vector<StandinSession> sessions() const;  // in the order opened
  void endSessions();                            // every session call answers "102" afterwards

  // Listed codes give their identity; any other code a new WeChat user of its own (the same code, the same user).
  StandinWeChatUser weChatUser(const std::string& code) const;

  StandinUpdate update() const;
  void setUpdate(StandinUpdate update);

 private:
  std::string randomHex(size_t digits);  // mutex_ held

  mutable std::mutex mutex_;
  std::mt19937_64 random_;
  std::vector<StandinAccount> accounts_;
  struct Binding {
    std::string authtype, authkey, username;
  };
  std::vector<Binding> bindings_;
  std::vector<std::pair<std::string, std::string>> codes_;  // mobile, code
  std::vector<StandinSession> sessions_;
  std::vector<std::pair<std::string, StandinWeChatUser>> weChatCodes_;
  StandinUpdate update_ = StandinUpdate::kNone;
};

}  // namespace selvaro
