/*
 * Writes the order string: each set field becomes key="value", in one fixed table order.
 */
#include "pay/alipay/Order.h"

#include <utility>

namespace selvaro {

std::string Order::description() const {
  const std::pair<const char*, const std::optional<std::string>*> pairs[] = {
      {"partner", &partner_},
      {"seller_id", &seller_},
      {"out_trade_no", &tradeNO_},
      {"subject", &productName_},
      {"body", &productDescription_},
      {"total_fee", &amount_},
      {"notify_url", &notifyURL_},
      {"service", &service_},
      {"payment_type", &paymentType_},
      {"_input_charset", &inputCharset_},
      {"it_b_pay", &itBPay_},
      {"show_url", &showUrl_},
      {"sign_date", &rsaDate_},
      {"app_id", &appID_},
  };
  std::string out;
  for (const auto& [key, value] : pairs) {
    if (!*value) continue;
    // The "&" goes before every pair except the first one written, so unset fields leave no stray
    // or doubled separator.
    if (!out.empty()) out += '&';
    out += key;
    out += "=\"";
    out += **value;
    out += '"';
  }
  return out;
}

}  // namespace selvaro
