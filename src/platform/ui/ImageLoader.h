#pragma once
// Fetches image bytes by URL for ImageView. The platform layer cannot reach the network layer, so the app
// installs an implementation at start (the network layer's ImageCache); without one every load fails and the
// placeholder stays.

#include <functional>
#include <memory>
#include <string>

namespace selvaro {

struct LoadedImage {
  std::shared_ptr<const std::string> bytes;  // the encoded image; null on failure
  std::string error;
  bool ok() const { return bytes != nullptr; }
};

class ImageLoader {
 public:
  using Callback = std::function<void(LoadedImage)>;
  // Releasing it before the reply arrives cancels the load: the callback never runs.
  class Request {
   public:
    virtual ~Request() = default;
  };

  virtual ~ImageLoader() = default;
  // Main thread. The callback runs later on the main run loop, never inside load(), even for a cached image.
  virtual std::unique_ptr<Request> load(const std::string& url, Callback callback) = 0;

  // The process-wide loader; null until the app or a test installs one. Any thread.
  static std::shared_ptr<ImageLoader> shared();
  static void setShared(std::shared_ptr<ImageLoader> loader);
};

}  // namespace selvaro
