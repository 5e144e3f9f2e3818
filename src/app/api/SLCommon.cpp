#include "app/api/SLCommon.h"

#include <ctime>

namespace selvaro {

std::string SLCommon::getTimeStamp() { return getTimeStamp(std::chrono::system_clock::now()); }

std::string SLCommon::getTimeStamp(std::chrono::system_clock::time_point now) {
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  return std::to_string(static_cast<long long>(t) + static_cast<long long>(local.tm_gmtoff));
}

}  // namespace selvaro
