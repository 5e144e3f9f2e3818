#include "sdk/alipay/NotifySignedText.h"

namespace selvaro {

std::string alipayNotifySignedText(const std::map<std::string, std::string>& fields) {
  std::string text;
  for (const auto& [name, value] : fields) {
    if (value.empty() || name == "sign" || name == "sign_type") continue;
    if (!text.empty()) text += "&";
    text += name + "=" + value;
  }
  return text;
}

}  // namespace selvaro
