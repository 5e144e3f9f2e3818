#pragma once
// The login result of /user/login, /user/mlogin and /user/auth, built by LLObjBuilder and written into the
// session record. Each property holds the text form of the payload's value, or nothing when the key was missing.

#include <optional>
#include <string>

#include "app/api/ServiceResult.h"
#include "app/models/LLObjClass.h"

namespace selvaro {

class SLLoginObj : public ReplyObject {
 public:
  static const LLObjClass& objClass();

  std::optional<std::string> avatar;
  std::optional<std::string> nonce;
  std::optional<std::string> token;
  std::optional<std::string> username;
  std::optional<std::string> rongtoken;
};

}  // namespace selvaro
