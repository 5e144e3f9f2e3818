#include "net/ImageCache.h"

#include <list>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "crypto/Digest.h"
#include "net/HttpBodies.h"
#include "platform/foundation/Files.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/PageLoader.h"

namespace selvaro {

namespace {

using Bytes = std::shared_ptr<const std::string>;

struct Waiter {
  ImageLoader::Callback callback;
};

struct Download {
  std::unique_ptr<HttpRequestHandle> request;
  std::vector<std::weak_ptr<Waiter>> waiters;
};

// A server's error page or JSON reply is not an image even with a 200; an unlabelled body might be one.
bool looksLikeImage(const std::string& contentType) {
  std::string type = contentType.substr(0, contentType.find(';'));
  for (auto& c : type)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  type.erase(0, type.find_first_not_of(" \t"));
  return type.empty() || type.rfind("image/", 0) == 0 || type.find("octet-stream") != std::string::npos;
}

void deliverLater(const std::shared_ptr<Waiter>& waiter, LoadedImage image) {
  RunLoop::main().post([weak = std::weak_ptr<Waiter>(waiter), image = std::move(image)]() mutable {
    if (auto w = weak.lock()) w->callback(std::move(image));
  });
}

LoadedImage failure(std::string error) { return {nullptr, std::move(error)}; }

}  // namespace

struct ImageCache::State {
  std::shared_ptr<HttpTransport> transport;
  ImageDiskLimits diskLimits;
  std::optional<ImageDiskCache> diskCache;  // made at its first use, in the private folder of that moment
  size_t budget = 0;
  size_t used = 0;
  std::list<std::pair<std::string, Bytes>> recent;  // most recently used first
  std::unordered_map<std::string, std::list<std::pair<std::string, Bytes>>::iterator> byUrl;
  std::map<std::string, std::shared_ptr<Download>> downloads;

  ImageDiskCache& disk() {
    if (!diskCache) diskCache.emplace(directory(), diskLimits);
    return *diskCache;
  }

  Bytes fromMemory(const std::string& url) {
    auto it = byUrl.find(url);
    if (it == byUrl.end()) return nullptr;
    recent.splice(recent.begin(), recent, it->second);
    if (std::string name = md5Hex(url); !name.empty()) disk().touch(name);
    return it->second->second;
  }

  void remember(const std::string& url, const Bytes& bytes) {
    if (auto it = byUrl.find(url); it != byUrl.end()) {
      used -= it->second->second->size();
      recent.erase(it->second);
      byUrl.erase(it);
    }
    if (bytes->size() > budget) return;  // would push out everything else for one image
    recent.emplace_front(url, bytes);
    byUrl[url] = recent.begin();
    used += bytes->size();
    while (used > budget && !recent.empty()) {
      used -= recent.back().second->size();
      byUrl.erase(recent.back().first);
      recent.pop_back();
    }
  }

  Bytes fromDisk(const std::string& url) {
    std::string name = md5Hex(url);
    if (name.empty()) return nullptr;
    auto bytes = disk().read(name);
    if (!bytes) return nullptr;
    return std::make_shared<const std::string>(std::move(*bytes));
  }

  void store(const std::string& url, const std::string& bytes) {
    if (std::string name = md5Hex(url); !name.empty()) disk().write(name, bytes);
  }

  // Cancels a download nobody waits for any more.
  void dropIfUnwanted(const std::string& url) {
    auto it = downloads.find(url);
    if (it == downloads.end()) return;
    for (auto& w : it->second->waiters)
      if (!w.expired()) return;
    downloads.erase(it);
  }
};

// Holds its waiter: releasing it is what drops the callback, and the download too when it was the last one.
class ImageCache::Handle : public ImageLoader::Request {
 public:
  Handle(std::shared_ptr<Waiter> waiter, std::weak_ptr<State> state, std::string url)
      : waiter_(std::move(waiter)), state_(std::move(state)), url_(std::move(url)) {}
  ~Handle() override {
    waiter_.reset();
    if (auto state = state_.lock()) state->dropIfUnwanted(url_);
  }

 private:
  std::shared_ptr<Waiter> waiter_;
  std::weak_ptr<State> state_;
  std::string url_;
};

ImageCache::ImageCache(std::shared_ptr<HttpTransport> transport, size_t memoryBytes, ImageDiskLimits disk)
    : state_(std::make_shared<State>()) {
  state_->transport = std::move(transport);
  state_->diskLimits = disk;
  state_->budget = memoryBytes;
}

ImageCache::~ImageCache() = default;

std::string ImageCache::directory() { return Files::privateDataDir() + "/Caches/images"; }

std::string ImageCache::diskPath(const std::string& url) {
  std::string name = md5Hex(url);
  return name.empty() ? "" : directory() + "/" + name;
}

size_t ImageCache::memoryBytesUsed() const { return state_->used; }

size_t ImageCache::diskBytesUsed() const { return state_->disk().bytesUsed(); }

void ImageCache::clearMemory() {
  state_->recent.clear();
  state_->byUrl.clear();
  state_->used = 0;
}

std::unique_ptr<ImageLoader::Request> ImageCache::load(const std::string& url, Callback callback) {
  auto waiter = std::make_shared<Waiter>(Waiter{std::move(callback)});
  auto request = std::make_unique<Handle>(waiter, state_, url);
  if (!isHttpUrl(url)) {
    deliverLater(waiter, failure("unsupported URL"));
    return request;
  }
  if (auto bytes = state_->fromMemory(url)) {
    deliverLater(waiter, {bytes, ""});
    return request;
  }
  if (auto bytes = state_->fromDisk(url)) {
    state_->remember(url, bytes);
    deliverLater(waiter, {bytes, ""});
    return request;
  }
  if (auto it = state_->downloads.find(url); it != state_->downloads.end()) {
    it->second->waiters.push_back(waiter);
    return request;
  }

  auto download = std::make_shared<Download>();
  download->waiters.push_back(waiter);
  state_->downloads[url] = download;
  HttpRequest get = makeGet(url.substr(0, url.find('#')));
  get.headers = {{"Accept", "image/*,*/*;q=0.8"}};
  auto transport = state_->transport ? state_->transport : HttpTransport::shared();
  std::weak_ptr<State> weakState = state_;
  std::weak_ptr<Download> weakDownload = download;
  download->request = transport->send(std::move(get), [weakState, weakDownload, url](HttpResponse response) {
    auto state = weakState.lock();
    auto download = weakDownload.lock();
    if (!state || !download) return;
    auto it = state->downloads.find(url);
    if (it == state->downloads.end() || it->second != download) return;
    state->downloads.erase(it);

    LoadedImage image;
    if (!response.transportOk()) {
      image = failure(response.error.empty() ? "no reply" : response.error);
    } else if (response.status < 200 || response.status > 299) {
      image = failure("HTTP " + std::to_string(response.status));
    } else if (response.body.empty() || !looksLikeImage(response.contentType)) {
      image = failure("not an image");
    } else {
      auto bytes = std::make_shared<const std::string>(std::move(response.body));
      state->remember(url, bytes);
      state->store(url, *bytes);
      image.bytes = bytes;
    }
    // Each waiter is checked just before its turn: an earlier one may release a later one's request.
    for (auto& weak : download->waiters)
      if (auto waiter = weak.lock()) waiter->callback(image);
  });
  return request;
}

}  // namespace selvaro
