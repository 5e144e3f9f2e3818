#pragma once
// One Alipay mobile-payment order, written out as the order string the Alipay client library takes. Fields left
// unset are left out of the string together with their "&"; values go in exactly as they are (nothing escaped),
// because the signature covers these bytes and Alipay reads them back the same way.

#include <optional>
#include <string>

namespace selvaro {

class Order {
 public:
  // The pairs in the order they appear in the string: partner, seller_id, out_trade_no, subject, body, total_fee,
  // notify_url, service, payment_type, _input_charset, it_b_pay, show_url, sign_date, app_id.
  std::string description() const;

  void setPartner(std::string v) { partner_ = std::move(v); }
  void setSeller(std::string v) { seller_ = std::move(v); }
  void setTradeNO(std::string v) { tradeNO_ = std::move(v); }
  void setProductName(std::string v) { productName_ = std::move(v); }
  void setProductDescription(std::string v) { productDescription_ = std::move(v); }
  void setAmount(std::string v) { amount_ = std::move(v); }
  void setNotifyURL(std::string v) { notifyURL_ = std::move(v); }
  void setService(std::string v) { service_ = std::move(v); }
  void setPaymentType(std::string v) { paymentType_ = std::move(v); }
  void setInputCharset(std::string v) { inputCharset_ = std::move(v); }
  void setItBPay(std::string v) { itBPay_ = std::move(v); }
  void setShowUrl(std::string v) { showUrl_ = std::move(v); }
  void setRsaDate(std::string v) { rsaDate_ = std::move(v); }
  void setAppID(std::string v) { appID_ = std::move(v); }

  const std::optional<std::string>& partner() const { return partner_; }
  const std::optional<std::string>& seller() const { return seller_; }
  const std::optional<std::string>& tradeNO() const { return tradeNO_; }
  const std::optional<std::string>& productName() const { return productName_; }
  const std::optional<std::string>& productDescription() const { return productDescription_; }
  const std::optional<std::string>& amount() const { return amount_; }
  const std::optional<std::string>& notifyURL() const { return notifyURL_; }
  const std::optional<std::string>& service() const { return service_; }
  const std::optional<std::string>& paymentType() const { return paymentType_; }
  const std::optional<std::string>& inputCharset() const { return inputCharset_; }
  const std::optional<std::string>& itBPay() const { return itBPay_; }
  const std::optional<std::string>& showUrl() const { return showUrl_; }
  const std::optional<std::string>& rsaDate() const { return rsaDate_; }
  const std::optional<std::string>& appID() const { return appID_; }

 private:
  std::optional<std::string> partner_, seller_, tradeNO_, productName_, productDescription_, amount_, notifyURL_,
      service_, paymentType_, inputCharset_, itBPay_, showUrl_, rsaDate_, appID_;
};

}  // namespace selvaro
