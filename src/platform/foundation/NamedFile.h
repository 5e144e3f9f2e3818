#pragma once
// Files a person names (a picture, a script, a settings, certificate or key file), read whole: only a regular file
// no larger than the caller's cap, and nothing ever waits on a FIFO or a device or reads one without end.

#include <cstddef>
#include <optional>
#include <string>

namespace selvaro {

class NamedFile {
 public:
  // The file's bytes, or nullopt with *error saying why in a sentence naming the path. Any thread.
  static std::optional<std::string> read(const std::string& path, size_t maxBytes, std::string* error);
};

}  // namespace selvaro
