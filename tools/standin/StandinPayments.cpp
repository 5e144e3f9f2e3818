#include "standin/StandinPayments.h"

#include <algorithm>

namespace selvaro {

bool StandinPayments::record(StandinPayment payment) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Checked and recorded under one lock: of posts of one order string that arrive together, one pays.
  if (!payment.paidWith.empty() && std::any_of(payments_.begin(), payments_.end(), [&](const auto& p) {
        return p.provider == payment.provider && p.paidWith == payment.paidWith;
      }))
    return false;
  payments_.push_back(std::move(payment));
  if (payments_.size() > kMaxPayments) payments_.pop_front();
  return true;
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
