#pragma once
// Loads web pages for WebView over an HttpTransport (the shared one unless given another). Only http and https
// addresses are fetched; the fragment stays on this side, as a browser keeps it.

#include <memory>
#include <string>

#include "net/HttpTransport.h"
#include "platform/ui/PageLoader.h"

namespace selvaro {

class TransportPageLoader : public PageLoader {
 public:
  explicit TransportPageLoader(std::shared_ptr<HttpTransport> transport = nullptr);

  // Main thread. Any HTTP reply is a page (an error status included); a failed exchange carries its error. A reply
  // that a redirect brought from elsewhere names that address as the page's finalUrl.
  std::unique_ptr<Request> load(const std::string& url, Callback callback) override;

 private:
  std::shared_ptr<HttpTransport> transport_;
};

}  // namespace selvaro
