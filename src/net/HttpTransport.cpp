#include "net/HttpTransport.h"

#include <mutex>

#include "net/CurlTransport.h"
#include "platform/foundation/Settings.h"

namespace selvaro {

namespace {
std::mutex g_sharedMutex;
std::shared_ptr<HttpTransport> g_shared;
}  // namespace

double requestTimeoutSeconds() { return Settings::shared().number("http_timeout_seconds").value_or(60.0); }

std::shared_ptr<HttpTransport> HttpTransport::shared() {
  std::lock_guard<std::mutex> lock(g_sharedMutex);
  if (!g_shared) {
    CurlTransport::Options options;
    // A private CA for servers the system does not trust (a test host); empty: the system's trust store.
    options.caFile = Settings::shared().get("ca_file");
    g_shared = std::make_shared<CurlTransport>(options);
  }
  return g_shared;
}

void HttpTransport::setShared(std::shared_ptr<HttpTransport> transport) {
  std::shared_ptr<HttpTransport> old;
  {
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    old = std::move(g_shared);
    g_shared = std::move(transport);
  }
  // Releasing the old transport drops its pending callbacks, and what they held may ask for the shared transport:
  // do that outside the lock.
  old.reset();
}

}  // namespace selvaro
