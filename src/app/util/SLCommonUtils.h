#pragma once
// Small shared helpers for strings, dates and the device address.

#include <chrono>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace selvaro {

class SLCommonUtils {
 public:
  // A number as the platform prints it ("%@": 0, 12, 1.5, booleans 1/0; textOf writes whole numbers with all
  // their digits), a text as itself, anything else (null, objects, arrays) as "".
  static std::string emptyString(const Value& value);
  static bool isEmptyString(const Value& value);
  // Local midnight of the "yyyy-MM-dd" date in the text's first 10 characters, in the device
  // time zone; nullopt when those characters are not such a date.
  static std::optional<std::chrono::sys_seconds> dateFromString(const std::string& text);
  // The last IPv4 address of the named interface as dotted text, or
  // "an error occurred when obtaining ip address".
  static std::string getDeviceIPAddress(const std::string& interfaceName = "en0");
};

}  // namespace selvaro
