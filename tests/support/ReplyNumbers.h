#pragma once
// Numbers a reply may carry that a double does not hold as written, each with the text a person must see: the
// digits the server wrote, an exponent spelt out in zeros.

#include <string>
#include <vector>

namespace selvaro::reply_numbers {

struct ReplyNumber {
  const char* json;  // as it stands in the reply
  std::string text;
};

inline const std::vector<ReplyNumber>& all() {
  static const std::vector<ReplyNumber> numbers = {
      {"1e20", "100000000000000000000"},
      {"9007199254740993", "9007199254740993"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {"1e300", "1" + std::string(300, '0')},
  };
  return numbers;
}

}  // namespace selvaro::reply_numbers
