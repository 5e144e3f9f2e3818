#include "net/ImageDiskCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <tuple>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"

namespace selvaro {

namespace {

// The kernel stamps files with a coarse clock, so two images written within a few milliseconds would look equally
// old to the next run; the cache sets its own stamps, each later than the one before.
void stampNow(const PrivateFolder& folder, const std::string& name) {
  static timespec last{};
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (std::tie(now.tv_sec, now.tv_nsec) <= std::tie(last.tv_sec, last.tv_nsec)) {
    now = last;
    if (++now.tv_nsec == 1000000000L) {
      now.tv_nsec = 0;
      ++now.tv_sec;
    }
  }
  last = now;
  const timespec times[2] = {now, now};
  ::utimensat(folder.fd(), name.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

}  // namespace

ImageDiskLimits ImageDiskLimits::fromSettings() {
  const auto megabytes = Settings::shared().number("image_cache_megabytes");
  if (!megabytes) return {};
  return forTotal(static_cast<size_t>(*megabytes) << 20);
}

ImageDiskCache::ImageDiskCache(std::string directory, ImageDiskLimits limits)
    : directory_(std::move(directory)), limits_(limits) {}

std::optional<PrivateFolder> ImageDiskCache::folder(bool create) const {
  return Files::openPrivate(directory_, create);
}

std::optional<std::string> ImageDiskCache::read(const std::string& name) {
  scanOnce();
  auto folder = this->folder(false);
  auto bytes = folder ? folder->read(name) : std::nullopt;
  if (!bytes || bytes->empty()) {
    forget(name);
    return std::nullopt;
  }
  auto it = byName_.find(name);
  if (it == byName_.end()) {
    // Written since the scan by someone else sharing the folder: counted from now on.
    recent_.push_front({name, bytes->size()});
    byName_[name] = recent_.begin();
    used_ += bytes->size();
    markUsed(*folder, recent_.begin());
    trim();
  } else {
    markUsed(*folder, it->second);
  }
  return bytes;
}

void ImageDiskCache::write(const std::string& name, const std::string& bytes) {
  scanOnce();
  forget(name);
  if (bytes.empty() || bytes.size() > limits_.imageBytes || bytes.size() > limits_.totalBytes) return;
  auto folder = this->folder(true);
  if (!folder || !folder->write(name, bytes, 0600)) return;
  recent_.push_front({name, bytes.size()});
  byName_[name] = recent_.begin();
  used_ += bytes.size();
  stampNow(*folder, name);
  trim();
}

void ImageDiskCache::touch(const std::string& name) {
  scanOnce();
  auto it = byName_.find(name);
  if (it == byName_.end()) return;
  if (auto folder = this->folder(false)) markUsed(*folder, it->second);
}

size_t ImageDiskCache::bytesUsed() {
  scanOnce();
  return used_;
}

void ImageDiskCache::scanOnce() {
  if (scanned_) return;
  scanned_ = true;
  struct Found {
    timespec stamp;
    Entry entry;
  };
  std::vector<Found> found;
  auto folder = this->folder(false);
  const int fd = folder ? ::dup(folder->fd()) : -1;
  if (DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr) {
    while (dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      // Only the cache's own files: a hex digest as the whole name (a temporary file of a write is never counted).
      if (name.size() != 32 || name.find_first_not_of("0123456789abcdef") != std::string::npos) continue;
      struct stat st {};
      if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
      if (static_cast<size_t>(st.st_size) > limits_.imageBytes) {
        ::unlinkat(::dirfd(dir), name.c_str(), 0);  // kept before the per-image limit existed
        continue;
      }
      found.push_back({st.st_mtim, {name, static_cast<size_t>(st.st_size)}});
    }
    ::closedir(dir);
  } else if (fd >= 0) {
    ::close(fd);
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return std::tie(a.stamp.tv_sec, a.stamp.tv_nsec, a.entry.name) >
           std::tie(b.stamp.tv_sec, b.stamp.tv_nsec, b.entry.name);
  });
  for (auto& f : found) {
    recent_.push_back(std::move(f.entry));
    byName_[recent_.back().name] = std::prev(recent_.end());
    used_ += recent_.back().size;
  }
  // A folder left larger by an earlier run or a smaller setting comes down to the limit now.
  trim();
}

void ImageDiskCache::markUsed(const PrivateFolder& folder, std::list<Entry>::iterator it) {
  recent_.splice(recent_.begin(), recent_, it);
  stampNow(folder, it->name);
}

void ImageDiskCache::forget(const std::string& name) {
  auto it = byName_.find(name);
  if (it == byName_.end()) return;
  used_ -= it->second->size;
  if (auto folder = this->folder(false)) folder->remove(name);
  recent_.erase(it->second);
  byName_.erase(it);
}

void ImageDiskCache::trim() {
  while (used_ > limits_.totalBytes && !recent_.empty()) forget(recent_.back().name);
}

}  // namespace selvaro
