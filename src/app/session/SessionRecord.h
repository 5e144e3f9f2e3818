#pragma once
// The session record and the other shared keys of the user-defaults store. There is no session object:
// every reader and writer goes through the store by key, so these names are the contract.

#include <string>

#include "platform/foundation/Value.h"

namespace selvaro {

namespace keys {
inline constexpr const char* kUsername = "username";
inline constexpr const char* kToken = "token";
inline constexpr const char* kNonce = "nonce";
inline constexpr const char* kAvatar = "avatar";
inline constexpr const char* kRongToken = "rongtoken";
inline constexpr const char* kUserPasswd = "userpasswd";
inline constexpr const char* kChatLoginStatus = "Chat_Login_Status";
inline constexpr const char* kIsFirst = "IsFirst";
inline constexpr const char* kForTest = "fortest";
}  // namespace keys

class SLLoginObj;

class SessionRecord {
 public:
  // Missing or null values read as the empty text.
  static std::string username();
  static std::string token();
  static std::string nonce();
  static std::string avatar();
  static std::string rongToken();
  // A non-empty nonce is what "signed in" means to the screens.
  static bool signedIn() { return !nonce().empty(); }

  // Writes nonce, token, username and avatar (and rongtoken when withRongToken) from a login reply:
  // a value the reply lacks, or holds as null, removes its key. Then the store goes to disk at once.
  // The typed password or code is never stored: the old key is only cleared.
  static void writeLogin(const Value& reply, bool withRongToken);
  // A login result as writeLogin takes it: a missing property stays missing, and so does a JSON null, which the
  // reply-object builder hands over as its null text.
  static Value valuesOf(const SLLoginObj& login);
  // Every session key becomes the empty text (the keys stay), then the store goes to disk at once.
  static void logout();
};

}  // namespace selvaro
