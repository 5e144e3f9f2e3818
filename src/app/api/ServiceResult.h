#pragma once
// What an endpoint service hands to its delegate: the reply's payload as JSON, or the objects a service
// built from it (login result, SMS-code result, cancel result), and the transport error of a failure.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace selvaro {

// The root of every object a service builds from a reply.
class ReplyObject {
 public:
  virtual ~ReplyObject() = default;
};

struct ServiceResult {
  enum class Kind { Payload, Object, Objects };
  Kind kind = Kind::Payload;
  Value payload;  // Kind::Payload: the payload as delivered (null when the reply had none)
  std::shared_ptr<ReplyObject> object;               // Kind::Object
  std::vector<std::shared_ptr<ReplyObject>> objects;  // Kind::Objects

  static ServiceResult ofPayload(Value v) { return ServiceResult{Kind::Payload, std::move(v), nullptr, {}}; }
  static ServiceResult ofObject(std::shared_ptr<ReplyObject> o) {
    return ServiceResult{Kind::Object, nullptr, std::move(o), {}};
  }
  static ServiceResult ofObjects(std::vector<std::shared_ptr<ReplyObject>> os) {
    return ServiceResult{Kind::Objects, nullptr, nullptr, std::move(os)};
  }
  // The built object as T, or null when the result is something else.
  template <typename T>
  std::shared_ptr<T> objectAs() const {
    return kind == Kind::Object ? std::dynamic_pointer_cast<T>(object) : nullptr;
  }
};

struct ServiceError {
  long httpStatus = 0;  // 0 when no HTTP reply arrived
  std::string message;  // for logs and tests; never shown as is
};

}  // namespace selvaro
