#pragma once
// Images by URL for ImageView: from memory (least recently used first out, bounded in bytes), else from the disk
// cache under the private data folder (bounded the same way, ImageDiskCache), else from the network over an
// HttpTransport (the shared one unless given another). Files are named by the MD5 of the URL, never by anything in
// it. Main thread only.

#include <cstddef>
#include <memory>
#include <string>

#include "net/HttpTransport.h"
#include "net/ImageDiskCache.h"
#include "platform/ui/ImageLoader.h"

namespace selvaro {

class ImageCache : public ImageLoader {
 public:
  static constexpr size_t kDefaultMemoryBytes = 16u * 1024u * 1024u;

  explicit ImageCache(std::shared_ptr<HttpTransport> transport = nullptr, size_t memoryBytes = kDefaultMemoryBytes,
                      ImageDiskLimits disk = ImageDiskLimits{});
  ~ImageCache() override;

  // Loads of one URL while it downloads share the download; it is cancelled when every one of them is released.
  // Only http and https URLs are fetched; a reply that is not an image (a text or JSON error page) is a failure.
  std::unique_ptr<Request> load(const std::string& url, Callback callback) override;

  // Files::privateDataDir() + "/Caches/images".
  static std::string directory();
  // The disk file of a URL's image: directory() + "/" + md5Hex(url); empty when MD5 is unavailable.
  static std::string diskPath(const std::string& url);

  size_t memoryBytesUsed() const;
  size_t diskBytesUsed() const;
  void clearMemory();

 private:
  struct State;
  class Handle;
  std::shared_ptr<State> state_;
};

}  // namespace selvaro
