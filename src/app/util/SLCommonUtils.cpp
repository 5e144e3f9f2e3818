#include "app/util/SLCommonUtils.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include "platform/foundation/Dates.h"

namespace selvaro {

std::string SLCommonUtils::emptyString(const Value& value) { return textOf(value); }

bool SLCommonUtils::isEmptyString(const Value& value) { return emptyString(value).empty(); }

std::optional<std::chrono::sys_seconds> SLCommonUtils::dateFromString(const std::string& text) {
  if (text.size() < 10) return std::nullopt;
  const auto day = Dates::parse(text.substr(0, 10));
  if (!day) return std::nullopt;
  return Dates::startOf(*day);
}

std::string SLCommonUtils::getDeviceIPAddress(const std::string& interfaceName) {
  std::string address = "an error occurred when obtaining ip address";
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return address;
  for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || entry->ifa_name == nullptr ||
        interfaceName != entry->ifa_name) {
      continue;
    }
    char text[INET_ADDRSTRLEN];
    const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr) address = text;
  }
  freeifaddrs(list);
  return address;
}

}  // namespace selvaro
