#pragma once
// Builds and signs the Alipay order the pay screen hands to the Alipay client library. The merchant key comes
// from the settings and stays in memory: it is never written to a file, logged or shown. Main thread.

#include <optional>
#include <string>
#include <string_view>

#include "pay/alipay/Order.h"

namespace selvaro {

// The merchant's side of every order, from the settings "alipay_partner", "alipay_seller", "alipay_show_host",
// "alipay_url_scheme" and "mobile_web_base".
struct AlipayMerchant {
  std::string partner;
  std::string seller;
  std::string showHost;
  std::string notifyUrl;  // the mobile web host's "/alipay/notifyurlapp.html"
  std::string urlScheme;  // under which the Alipay app returns to this app

  static AlipayMerchant fromSettings();
  // Without a partner id and a seller account Alipay cannot take an order.
  bool complete() const { return !partner.empty() && !seller.empty(); }
};

// Alipay's total_fee takes 0.01 to 100000000.00 yuan, in fen at most this.
inline constexpr long long kAlipayMaxFen = 10'000'000'000;

// What the price confirmation decided: these, not the payment data shown on screen, are charged.
struct AlipayPayment {
  std::string tradeNo;  // the order number
  std::string subject;  // the order's title
  std::string body;     // the order-type name the pay screen was opened with
  std::string amount;   // the fee in yuan, as the server sent it
};

// A plain amount of whole fen (isPlainWholeFen) in the form total_fee takes, at most two decimals, by dropping the
// zeros past the second decimal and those that lead the whole part: "0.010" is "0.01", "12.500" is "12.50",
// "007.5" is "7.5". Any other text stands as it is.
std::string alipayTotalFee(std::string_view yuan);

// The order with the twelve pairs the pay screen fills; its total_fee is the amount in that form.
Order makeAlipayOrder(const AlipayMerchant& merchant, const AlipayPayment& payment);

class AlipayOrderSigner {
 public:
  // privateKey: the one-line Base64 text of a PKCS #8 RSA private key (line breaks in it are ignored), PEM text,
  // or the path of a PEM file holding the key. Empty when unset.
  explicit AlipayOrderSigner(std::string privateKey) : privateKey_(std::move(privateKey)) {}
  // The key of the setting "alipay_private_key".
  static AlipayOrderSigner fromSettings();

  // RSA (PKCS #1 v1.5, SHA-1) over text, in Base64 and then percent-escaped; nullopt when the key is missing,
  // unreadable or not a consistent RSA key, or signing fails.
  std::optional<std::string> escapedSignature(std::string_view text) const;
  // The order string followed by its signature: `...&sign="<escaped>"&sign_type="RSA"`; nullopt when signing
  // fails, and then nothing may be sent to Alipay.
  std::optional<std::string> signedOrderString(const Order& order) const;

 private:
  std::string privateKey_;
};

// The string handed to the library: orderString&sign="escapedSignature"&sign_type="RSA".
std::string alipaySignedString(const std::string& orderString, const std::string& escapedSignature);

}  // namespace selvaro
