/*
 * Turns the merchant settings and a confirmed payment into an Alipay order and signs its order
 * string. makeAlipayOrder fills the order. signedOrderString writes the order with
 * Order::description, signs exactly those bytes through escapedSignature and appends the signature
 * with alipaySignedString. The private key becomes PEM text in memory again on every signing call,
 * from whichever of its three forms the setting holds.
 */
#include "pay/alipay/AlipayOrderSigner.h"

#include <algorithm>
#include <string>

#include "crypto/Base64.h"
#include "crypto/RsaSigner.h"
#include "net/HttpBodies.h"
#include "pay/fee/FeeInFen.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NamedFile.h"
#include "platform/foundation/Settings.h"

namespace selvaro {
namespace {

constexpr size_t kPemLine = 79;
constexpr size_t kMaxKeyFileBytes = 64 * 1024;

// Strips only spaces, tabs, CR and LF at both ends; an all-blank text gives empty.
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// The PEM text of the configured key, built in memory; nullopt when there is none to be had.
std::optional<std::string> pemOf(const std::string& setting) {
  // The forms are tried in order: PEM text as it stands, then an existing file, then one-line
  // Base64 made into PEM.
  std::string value = trimmed(setting);
  if (value.empty()) return std::nullopt;
  if (value.find("-----BEGIN") != std::string::npos) return value;
  // A path such as "/etc/keys/merchant" is valid Base64 too, so an existing file wins.
  if (Files::exists(value)) return NamedFile::read(value, kMaxKeyFileBytes, nullptr);
  std::string oneLine = value;
  std::erase_if(oneLine, [](char c) { return c == '\r' || c == '\n'; });
  // Line breaks are removed before the Base64 check, so a key pasted over several lines still
  // counts as one text.
  if (!base64Decode(oneLine)) return std::nullopt;
  return RsaSigner::pkcs8Pem(oneLine, kPemLine);
}

}  // namespace

AlipayMerchant AlipayMerchant::fromSettings() {
  auto& settings = Settings::shared();
  AlipayMerchant m;
  m.partner = trimmed(settings.get("alipay_partner"));
  m.seller = trimmed(settings.get("alipay_seller"));
  m.showHost = settings.get("alipay_show_host");
  m.notifyUrl = settings.get("mobile_web_base") + "/alipay/notifyurlapp.html";
  m.urlScheme = settings.get("alipay_url_scheme");
  return m;
}

std::string alipayTotalFee(std::string_view yuan) {
  if (!isPlainWholeFen(yuan)) return std::string(yuan);
  const size_t point = std::min(yuan.find('.'), yuan.size());
  // Keeps at least the digit before the point. "000" has no nonzero, so firstKept is point - 1 = 2
  // and the result is "0". For "0.010", min(1, 0) = 0 and the end min(4, 5) cuts it to "0.01".
  // isPlainWholeFen puts a digit first, so point - 1 never wraps.
  const size_t firstKept = std::min(yuan.find_first_not_of('0'), point - 1);
  return std::string(yuan.substr(firstKept, std::min(point + 3, yuan.size()) - firstKept));
}

Order makeAlipayOrder(const AlipayMerchant& merchant, const AlipayPayment& payment) {
  // sign_date and app_id stay unset, so description leaves them out.
  Order order;
  order.setPartner(merchant.partner);
  order.setSeller(merchant.seller);
  order.setTradeNO(payment.tradeNo);
  order.setProductName(payment.subject);
  order.setProductDescription(payment.body);
  order.setAmount(alipayTotalFee(payment.amount));
  order.setNotifyURL(merchant.notifyUrl);
  order.setService("mobile.securitypay.pay");
  order.setPaymentType("1");
  order.setInputCharset("utf-8");
  order.setItBPay("30m");  // Alipay closes an unpaid order after 30 minutes
  order.setShowUrl(merchant.showHost);
  return order;
}

AlipayOrderSigner AlipayOrderSigner::fromSettings() {
  return AlipayOrderSigner(Settings::shared().get("alipay_private_key"));
}

std::optional<std::string> AlipayOrderSigner::escapedSignature(std::string_view text) const {
  auto pem = pemOf(privateKey_);
  if (!pem) return std::nullopt;
  auto signature = RsaSigner::signSha1(*pem, text);
  if (!signature) return std::nullopt;
  // "+", "/" and "=" of the Base64 text would otherwise be read as part of the order string's syntax.
  return percentEncode(base64Encode(*signature));
}

std::optional<std::string> AlipayOrderSigner::signedOrderString(const Order& order) const {
  const std::string orderString = order.description();
  // The signature covers these bytes exactly, and the sign pairs are appended after them.
  auto signature = escapedSignature(orderString);
  if (!signature) return std::nullopt;
  return alipaySignedString(orderString, *signature);
}

std::string alipaySignedString(const std::string& orderString, const std::string& escapedSignature) {
  return orderString + "&sign=\"" + escapedSignature + "\"&sign_type=\"RSA\"";
}

}  // namespace selvaro
