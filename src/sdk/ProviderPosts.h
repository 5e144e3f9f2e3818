#pragma once
// The requests a simulated payment provider sends on its own, as the real one does from its servers (a paid order's
// notification to the merchant's server, the WeChat app's word to WeChat Pay): sent through the app's transport from
// the main run loop, so nothing waits for them, and kept until answered. Releasing the owner drops the answers.
// Main thread.

#include <functional>
#include <memory>
#include <vector>

#include "net/HttpTransport.h"

namespace selvaro {

class ProviderPosts {
 public:
  using Answered = std::function<void(const HttpResponse&)>;

  void send(HttpRequest request, Answered answered);

 private:
  std::vector<std::unique_ptr<HttpRequestHandle>> inFlight_;
};

}  // namespace selvaro
