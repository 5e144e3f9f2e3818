#pragma once
// What the signature of Alipay's notification to a merchant covers: the fields in the order of their names, empty
// ones and the sign pair left out, as name=value joined by "&". The provider signs it and the merchant checks it.

#include <map>
#include <string>

namespace selvaro {

std::string alipayNotifySignedText(const std::map<std::string, std::string>& fields);

}  // namespace selvaro
