#pragma once
// The registry types of StandinServer: what a signed form endpoint is given and what it answers.

#include <httplib.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "net/HttpBodies.h"
#include "platform/foundation/Value.h"
#include "standin/StandinState.h"

namespace selvaro {

// Public calls are signed with the salt; session calls with the nonce of the session that `username` and
// `token` name.
enum class StandinAccess { kPublic, kSession };

// The reply envelope: {"err_code": text, "err_msg": text, "data": any}.
struct StandinReply {
  std::string errCode = "0";
  std::string errMsg = "成功";
  Value data = nullptr;

  static StandinReply ok(Value data) { return {"0", "成功", std::move(data)}; }
  static StandinReply error(std::string code, std::string message) {
    return {std::move(code), std::move(message), nullptr};
  }
};

// A form post that passed the session and signature checks.
struct StandinCall {
  const httplib::Request& http;
  FormFields fields;                      // form fields, or the plain parts of a multipart body; in the order sent
  std::optional<StandinSession> session;  // set for session calls

  std::string field(const std::string& name) const;  // first value; empty when absent
  bool has(const std::string& name) const;
  // "参数丢失" when one of the fields is absent or empty.
  std::optional<StandinReply> require(std::initializer_list<const char*> names) const;
};

using StandinFormHandler = std::function<StandinReply(const StandinCall&)>;
// Anything that is not a signed form post (the operations API, OAuth, control): the handler writes the reply.
using StandinRawHandler = std::function<void(const httplib::Request&, httplib::Response&)>;

struct StandinFormEndpoint {
  StandinAccess access = StandinAccess::kPublic;
  StandinFormHandler handler;
  // The fields whose values the caller signs, in any order; none given means every field except `signature`.
  std::optional<std::vector<std::string>> signedFields;
};

}  // namespace selvaro
