#include "standin/StandinState.h"

#include <algorithm>

#include "crypto/Digest.h"

namespace selvaro {

// The match is exact and case-sensitive. Any other text, an empty one included, gives nullopt,
// which the constructor turns into kNone.
std::optional<StandinUpdate> parseStandinUpdate(const std::string& text) {
  if (text == "none") return StandinUpdate::kNone;
  if (text == "optional") return StandinUpdate::kOptional;
  if (text == "forced") return StandinUpdate::kForced;
  return std::nullopt;
}

std::string standinUpdateName(StandinUpdate update) {
  switch (update) {
    case StandinUpdate::kOptional:
      return "optional";
    case StandinUpdate::kForced:
      return "forced";
    case StandinUpdate::kNone:
      break;
  }
  // kNone, and any value outside the enum, falls out of the switch and gives "none".
  return "none";
}

StandinState::StandinState(const Value& data) : random_(std::random_device{}()) {
  // Entries without a username are skipped. Each entry goes through addAccount, so a later one
  // that repeats an earlier username or non-empty mobile is dropped and the first one wins.
  if (const Value* accounts = getMember(data, "accounts"); accounts && accounts->is_array()) {
    for (const auto& a : *accounts) {
      StandinAccount account{getString(a, "username"), getString(a, "password"), getString(a, "mobile"),
                             getString(a, "email"), getString(a, "avatar")};
      if (!account.username.empty()) addAccount(account);
    }
  }
  if (const Value* outside = getMember(data, "outside_accounts"); outside && outside->is_array()) {
    for (const auto& b : *outside) {
      std::string type = getString(b, "authtype"), key = getString(b, "authkey"), user = getString(b, "username");
      // A binding needs all three fields. Duplicates in the data are kept, and boundUsername and
      // bind both act on the first of them.
      if (!type.empty() && !key.empty() && !user.empty()) bindings_.push_back({type, key, user});
    }
  }
  if (const Value* wechat = getMember(data, "wechat")) {
    if (const Value* codes = getMember(*wechat, "codes"); codes && codes->is_array()) {
      for (const auto& c : *codes) {
        std::string code = getString(c, "code");
        // A listed code is kept even when its openid or unionid is empty, and it is answered as
        // stored.
        if (!code.empty())
          weChatCodes_.emplace_back(code, StandinWeChatUser{getString(c, "openid"), getString(c, "unionid")});
      }
    }
  }
  // A version section without "update", or with an unknown value, leaves kNone. Without any
  // version section the member keeps its default, which is also kNone.
  if (const Value* version = getMember(data, "version"))
    update_ = parseStandinUpdate(getString(*version, "update", "none")).value_or(StandinUpdate::kNone);
}

std::optional<StandinAccount> StandinState::findAccount(const std::string& login) const {
  // An empty login is refused first, because accounts may have an empty mobile or email, and an
  // empty login would otherwise match them.
  if (login.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  // The first account that matches on any of the three fields wins. A login equal to one account's
  // mobile and to a later account's username finds the earlier account.
  for (const auto& a : accounts_)
    if (a.username == login || a.mobile == login || a.email == login) return a;
  return std::nullopt;
}

std::optional<StandinAccount> StandinState::accountByMobile(const std::string& mobile) const {
  if (mobile.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& a : accounts_)
    if (a.mobile == mobile) return a;
  return std::nullopt;
}

bool StandinState::addAccount(const StandinAccount& account) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& a : accounts_) {
    if (a.username == account.username) return false;
    // Only a non-empty mobile counts as taken, so any number of accounts may have no mobile.
    if (!account.mobile.empty() && a.mobile == account.mobile) return false;
  }
  accounts_.push_back(account);
  return true;
}

void StandinState::setAvatar(const std::string& username, const std::string& avatar) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& a : accounts_)
    if (a.username == username) a.avatar = avatar;
  // Sessions hold their own copy of the avatar, taken in openSession, so they are updated as well.
  for (auto& s : sessions_)
    if (s.username == username) s.avatar = avatar;
}

std::optional<std::string> StandinState::boundUsername(const std::string& authtype, const std::string& authkey) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& b : bindings_)
    if (b.authtype == authtype && b.authkey == authkey) return b.username;
  return std::nullopt;
}

void StandinState::bind(const std::string& authtype, const std::string& authkey, const std::string& username) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& b : bindings_) {
    if (b.authtype == authtype && b.authkey == authkey) {
      b.username = username;
      return;
    }
  }
  bindings_.push_back({authtype, authkey, username});
}

std::string StandinState::issueCode(const std::string& mobile) {
  std::lock_guard<std::mutex> lock(mutex_);
  // 100000 plus a value from 0 to 899999 gives 100000 to 999999. The code always has six digits
  // and never starts with a zero.
  std::string code = std::to_string(100000 + random_() % 900000);
  // Each number has one entry. A second code overwrites the first, so only the latest is accepted.
  for (auto& [m, c] : codes_) {
    if (m == mobile) {
      c = code;
      return code;
    }
  }
  codes_.emplace_back(mobile, code);
  return code;
}

bool StandinState::takeCode(const std::string& mobile, const std::string& code) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = std::find_if(codes_.begin(), codes_.end(), [&](const auto& mc) { return mc.first == mobile; });
  // A wrong or empty code leaves the stored code in place for another try. Only a match erases it,
  // so each code works once.
  if (it == codes_.end() || code.empty() || it->second != code) return false;
  codes_.erase(it);
  return true;
}

std::optional<std::string> StandinState::currentCode(const std::string& mobile) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& [m, c] : codes_)
    if (m == mobile) return c;
  return std::nullopt;
}

StandinSession StandinState::openSession(const StandinAccount& account, const std::string& openedBy) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The token and nonce are 32 hex digits and the rongtoken 40. Earlier sessions of the same
  // account stay open, so several can exist side by side.
  StandinSession session{account.username, randomHex(32), randomHex(32), account.avatar, randomHex(40), openedBy};
  sessions_.push_back(session);
  return session;
}

std::optional<StandinSession> StandinState::findSession(const std::string& username, const std::string& token) const {
  // Both parts must match the same session. An empty user name or token never matches.
  if (username.empty() || token.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& s : sessions_)
    if (s.username == username && s.token == token) return s;
  return std::nullopt;
}

std::vector<StandinSession> StandinState::sessions() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sessions_;
}

void StandinState::endSessions() {
  std::lock_guard<std::mutex> lock(mutex_);
  // After this, no token handed out earlier matches in findSession.
  sessions_.clear();
}

StandinWeChatUser StandinState::weChatUser(const std::string& code) const {
  {
    // The lock covers only the listed codes; the fallback below reads no shared state.
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [c, user] : weChatCodes_)
      if (c == code) return user;
  }
  // Stable per code, so a person repeating a login meets the same (unbound) user.
  const std::string digest = md5Hex("wechat-user:" + code);
  // An MD5 hex digest has 32 digits. The openid is "o" plus the first 27 digits (28 characters),
  // and the unionid is "u" plus the 28 digits from the fifth on (29 characters). The same code
  // always gives the same pair.
  return {"o" + digest.substr(0, 27), "u" + digest.substr(4, 28)};
}

StandinUpdate StandinState::update() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return update_;
}

void StandinState::setUpdate(StandinUpdate update) {
  std::lock_guard<std::mutex> lock(mutex_);
  update_ = update;
}

std::string StandinState::randomHex(size_t digits) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(digits);
  // Each digit comes from random_() % 16 on the shared generator, which is why the caller must
  // already hold mutex_.
  for (size_t i = 0; i < digits; ++i) out += kHex[random_() % 16];
  return out;
}

}  // namespace selvaro
