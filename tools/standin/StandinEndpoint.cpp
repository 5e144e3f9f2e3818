#include "standin/StandinEndpoint.h"

namespace selvaro {

std::string StandinCall::field(const std::string& name) const {
  for (const auto& [key, value] : fields)
    if (key == name) return value;
  return "";
}

bool StandinCall::has(const std::string& name) const {
  for (const auto& [key, value] : fields)
    if (key == name) return true;
  return false;
}

std::optional<StandinReply> StandinCall::require(std::initializer_list<const char*> names) const {
  for (const char* name : names)
    if (field(name).empty()) return StandinReply::error("1000", "参数丢失");
  return std::nullopt;
}

}  // namespace selvaro
