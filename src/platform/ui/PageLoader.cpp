#include "platform/ui/PageLoader.h"

#include <mutex>

namespace selvaro {

namespace {
std::mutex g_mutex;
std::shared_ptr<PageLoader> g_shared;
}  // namespace

bool isHttpUrl(const std::string& url) {
  std::string head = url.substr(0, 8);
  for (auto& c : head)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

std::shared_ptr<PageLoader> PageLoader::shared() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_shared;
}

void PageLoader::setShared(std::shared_ptr<PageLoader> loader) {
  std::shared_ptr<PageLoader> old;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    old = std::move(g_shared);
    g_shared = std::move(loader);
  }
  old.reset();  // outside the lock: the old loader may release requests of its own
}

}  // namespace selvaro
