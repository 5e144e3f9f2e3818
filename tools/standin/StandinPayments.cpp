#include "standin/StandinPayments.h"

#include <algorithm>

namespace selvaro {

void StandinPayments::record(StandinPayment payment) {
  std::lock_guard<std::mutex> lock(mutex_);
  keep(std::move(payment));
}

bool StandinPayments::recordOncePerTrade(StandinPayment payment) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Checked and recorded under one lock: of posts for one trade that arrive together, one pays.
  if (!paidTrades_.insert({payment.provider, payment.outTradeNo}).second) return false;
  keep(std::move(payment));
  return true;
}

bool StandinPayments::tradePaid(const std::string& provider, const std::string& outTradeNo) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return paidTrades_.contains({provider, outTradeNo});
}

void StandinPayments::keep(StandinPayment payment) {
  payments_.push_back(std::move(payment));
  if (payments_.size() > kMaxPayments) payments_.pop_front();
}

std::optional<StandinPayment> StandinPayments::find(const std::string& provider,
                                                    const std::string& transactionId) const {
  if (transactionId.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& p : payments_)
    if (p.provider == provider && p.transactionId == transactionId) return p;
  return std::nullopt;
}

bool StandinPayments::settle(const std::string& provider, const std::string& transactionId) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = std::find_if(payments_.begin(), payments_.end(),
                         [&](const auto& p) { return p.provider == provider && p.transactionId == transactionId; });
  if (transactionId.empty() || it == payments_.end() || it->settled) return false;
  it->settled = true;
  return true;
}

}  // namespace selvaro
