#pragma once
// The requests a simulated payment app sends on its own, as the real one does to its provider's servers (the Alipay
// app's word to Alipay, the WeChat app's to WeChat Pay, that an order was paid): sent through the app's transport
// from the main run loop, so nothing waits for them, and kept until answered. Releasing the owner drops the answers.
// Main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/HttpTransport.h"

namespace selvaro {

class ProviderPosts {
 public:
  using Answered = std::function<void(const HttpResponse&)>;

  void send(HttpRequest request, Answered answered);

  // Why the provider's server did not take what was posted: empty for a 2xx answer; else the "error" its JSON answer
  // gives, or its HTTP status, or that no answer came.
  static std::string refusalOf(const HttpResponse& response);

 private:
  std::vector<std::unique_ptr<HttpRequestHandle>> inFlight_;
};

}  // namespace selvaro
