#pragma once
// The payments the stand-in saw made while it plays the providers (a prepay paid in the WeChat app, an order paid in
// the Alipay app), by the provider's own transaction number. The merchant's server checks a notification against
// them, as a merchant confirms a payment against its own record, and acts on each payment once. A trade (the
// merchant's outTradeNo) pays once with each provider, however it was ordered: its number is kept for as long as the
// stand-in runs, so a repeat is always known. Any thread.

#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace selvaro {

struct StandinPayment {
  std::string provider;       // "Alipay", "WeChat Pay"
  std::string transactionId;  // Alipay's trade_no, WeChat Pay's transaction_id
  std::string notifyId;       // the notify_id of Alipay's notification; empty for WeChat Pay
  std::string outTradeNo;     // the merchant's order number
  long long cents = 0;        // what was paid
  bool settled = false;       // a notification of it was acted on
};

class StandinPayments {
 public:
  // The oldest go first past this many.
  static constexpr size_t kMaxPayments = 1024;

  void record(StandinPayment payment);
  // False, and nothing recorded, when that provider was paid for the same outTradeNo already.
  bool recordOncePerTrade(StandinPayment payment);
  bool tradePaid(const std::string& provider, const std::string& outTradeNo) const;
  std::optional<StandinPayment> find(const std::string& provider, const std::string& transactionId) const;
  // Marks the payment settled; true only for the first call, so that a repeated notification acts once.
  bool settle(const std::string& provider, const std::string& transactionId);

 private:
  void keep(StandinPayment payment);  // with mutex_ held

  mutable std::mutex mutex_;
  std::deque<StandinPayment> payments_;
  std::set<std::pair<std::string, std::string>> paidTrades_;  // provider and outTradeNo
};

}  // namespace selvaro
