#pragma once
// The settings the app reads, each with what it must hold: the environment may set any of them, a key of the file
// that is none of them is most likely misspelt, and one that is wrong is said at start instead of being used.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace selvaro {

struct KnownSetting {
  enum class Kind { Text, Host, Number };
  std::string_view key;
  Kind kind = Kind::Text;
  // Number: the range, both ends included, and whether only whole numbers belong to it.
  double min = 0, max = 0;
  bool whole = false;
  // Never logged or shown, whichever file is read and whatever its "secret_keys" say.
  bool secret = false;
  // A secret requests are signed with: without it every signed request fails.
  bool signs = false;

  // The value of a Number setting's text when it is one and lies in the range.
  std::optional<double> numberIn(const std::string& text) const;
  // "a number from 1 to 3600", "a whole number from 0 to 10240".
  std::string rangeText() const;
};

std::span<const KnownSetting> knownSettings();
// nullptr for a key the app never reads.
const KnownSetting* knownSetting(std::string_view key);

}  // namespace selvaro
