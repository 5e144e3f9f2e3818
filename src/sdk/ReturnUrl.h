#pragma once
// The URLs with which the simulated outside apps return to the client: "<scheme>://<host>/<path>?k=v&k=v" with
// percent-encoded values. Parsing never throws: anything not of that shape gives nullopt.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace selvaro {

struct ReturnUrl {
  std::string scheme;  // lower case
  std::string host;    // lower case
  std::string path;    // without the leading "/"
  std::map<std::string, std::string> query;

  static std::optional<ReturnUrl> parse(std::string_view url);
  std::string text() const;
  std::string param(const std::string& key) const;  // "" when absent
};

}  // namespace selvaro
