#include "platform/ui/ImageLoader.h"

#include <mutex>

namespace selvaro {

namespace {
std::mutex g_mutex;
std::shared_ptr<ImageLoader> g_shared;
}  // namespace

std::shared_ptr<ImageLoader> ImageLoader::shared() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_shared;
}

void ImageLoader::setShared(std::shared_ptr<ImageLoader> loader) {
  std::shared_ptr<ImageLoader> old;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    old = std::move(g_shared);
    g_shared = std::move(loader);
  }
  old.reset();  // outside the lock: the old loader may release requests of its own
}

}  // namespace selvaro
