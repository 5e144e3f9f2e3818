#pragma once
// The SMS-code result, built by LLObjBuilder. Each property holds the text form of the payload's value, or
// nothing when the key was missing.

#include <optional>
#include <string>

#include "app/api/ServiceResult.h"
#include "app/models/LLObjClass.h"

namespace selvaro {

class SLRandomNumObj : public ReplyObject {
 public:
  static const LLObjClass& objClass();

  std::optional<std::string> err_code;
  std::optional<std::string> err_msg;
};

}  // namespace selvaro
