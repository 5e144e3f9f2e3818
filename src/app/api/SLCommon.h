#pragma once
// The operations API's time stamp: local wall-clock time read as if it were UTC.

#include <chrono>
#include <string>

namespace selvaro {

class SLCommon {
 public:
  // Seconds since 1970 of now plus the local time zone's offset at that moment, in decimal.
  static std::string getTimeStamp();
  static std::string getTimeStamp(std::chrono::system_clock::time_point now);
};

}  // namespace selvaro
