#pragma once
// Reading a signed Alipay order string the way the Alipay app does before it takes the order:
// `<order string>&sign="<escaped Base64 signature>"&sign_type="RSA"`, the signature covering the order string only.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace selvaro {

struct SignedOrder {
  std::string orderString;
  std::string signature;  // the raw signature bytes
  // The order's key="value" pairs by key. Values are not escaped in the string, so a value holding `"&key="`
  // cannot be told from the next pair; such text is read as the start of a new pair.
  Value fields = Value::object();

  // nullopt unless the text ends in the sign and sign_type pairs and the signature is an escaped Base64 text.
  static std::optional<SignedOrder> parse(std::string_view text);
  // True when the RSA-SHA1 signature verifies under publicKeyBase64 (the Base64 DER of a SubjectPublicKeyInfo).
  bool verifies(std::string_view publicKeyBase64) const;
};

}  // namespace selvaro
