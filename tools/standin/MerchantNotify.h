#pragma once
// How the providers the stand-in plays tell a merchant's server of a payment: a post of their notification to the
// notify_url the merchant gave with the order, waited for on the calling thread.

#include <string>

namespace selvaro {

struct MerchantAnswer {
  int status = 0;  // 0 when no answer came
  std::string body;
  std::string error;  // why no answer came; empty when one did
};

MerchantAnswer postToNotifyUrl(const std::string& notifyUrl, const std::string& body, const std::string& contentType);

}  // namespace selvaro
