#include "shell/LineSource.h"

namespace selvaro {

std::optional<std::string> StreamLineSource::next() {
  std::string line;
  if (!std::getline(in_, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace selvaro
