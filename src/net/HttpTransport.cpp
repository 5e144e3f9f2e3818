#include "net/HttpTransport.h"

#include <mutex>

#include "net/CurlTransport.h"

namespace selvaro {

namespace {
std::mutex g_sharedMutex;
std::shared_ptr<HttpTransport> g_shared;
}  // namespace

std::shared_ptr<HttpTransport> HttpTransport::shared() {
  std::lock_guard<std::mutex> lock(g_sharedMutex);
  if (!g_shared) g_shared = std::make_shared<CurlTransport>();
  return g_shared;
}

void HttpTransport::setShared(std::shared_ptr<HttpTransport> transport) {
  std::shared_ptr<HttpTransport> old;
  {
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    old = std::move(g_shared);
    g_shared = std::move(transport);
  }
  // The old transport may join its network thread: do that outside the lock.
  old.reset();
}

}  // namespace selvaro
