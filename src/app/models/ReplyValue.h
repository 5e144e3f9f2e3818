#pragma once
// An element of a reply array that LLObjBuilder could not build an object from (a text, a number, a list):
// the element as it came, so that the built array keeps every position.

#include "app/api/ServiceResult.h"
#include "platform/foundation/Value.h"

namespace selvaro {

class ReplyValue : public ReplyObject {
 public:
  explicit ReplyValue(Value value) : value(std::move(value)) {}
  Value value;
};

}  // namespace selvaro
