#include "net/NetLoaders.h"

#include <memory>

#include "net/ImageCache.h"
#include "net/TransportPageLoader.h"

namespace selvaro {

void installNetLoaders() {
  PageLoader::setShared(std::make_shared<TransportPageLoader>());
  ImageLoader::setShared(
      std::make_shared<ImageCache>(nullptr, ImageCache::kDefaultMemoryBytes, ImageDiskLimits::fromSettings()));
}

}  // namespace selvaro
