#pragma once
// The cancel result, built by LLObjBuilder; its receivers use only its arrival and class. The property holds the
// text form of the payload's value, or nothing when the key was missing.

#include <optional>
#include <string>

#include "app/api/ServiceResult.h"
#include "app/models/LLObjClass.h"

namespace selvaro {

class SLCancelOrderObj : public ReplyObject {
 public:
  static const LLObjClass& objClass();

  std::optional<std::string> backFlag;
};

}  // namespace selvaro
