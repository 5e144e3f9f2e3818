#pragma once
// The image cache's files: one per image in a private folder, kept within a total size by dropping the least recently
// used. Recency outlives the process as the files' modification times. The folder is reached as Files::openPrivate
// reaches it, at every use: one that is refused, then or later, keeps nothing and gives nothing. Main thread only.

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/foundation/PrivateFolder.h"

namespace selvaro {

struct ImageDiskLimits {
  static constexpr size_t kDefaultTotalBytes = 64u * 1024u * 1024u;
  size_t totalBytes = kDefaultTotalBytes;
  // A larger image is still shown, but not kept: one image may not push out an eighth of the cache or more.
  size_t imageBytes = kDefaultTotalBytes / 8;

  static ImageDiskLimits forTotal(size_t totalBytes) { return {totalBytes, totalBytes / 8}; }
  // The "image_cache_megabytes" setting (0 keeps nothing on disk); the default when unset or out of its range.
  static ImageDiskLimits fromSettings();
};

class ImageDiskCache {
 public:
  ImageDiskCache(std::string directory, ImageDiskLimits limits);

  // `name` is a file name chosen by the caller (never taken from outside input). Reading marks the file used.
  std::optional<std::string> read(const std::string& name);
  // Keeps the bytes unless they are above the per-image limit, then drops the least recently used files until the
  // folder is within its total. A file that cannot be written only costs a download next time.
  void write(const std::string& name, const std::string& bytes);
  // A use of the image that did not need the disk (it was in memory).
  void touch(const std::string& name);

  size_t bytesUsed();
  const ImageDiskLimits& limits() const { return limits_; }

 private:
  struct Entry {
    std::string name;
    size_t size = 0;
  };
  // Learns what an earlier run left, once: files by age, and trims them to the limit.
  void scanOnce();
  std::optional<PrivateFolder> folder(bool create) const;
  void markUsed(const PrivateFolder& folder, std::list<Entry>::iterator it);
  void forget(const std::string& name);
  void trim();

  std::string directory_;
  ImageDiskLimits limits_;
  bool scanned_ = false;
  std::list<Entry> recent_;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> byName_;
  size_t used_ = 0;
};

}  // namespace selvaro
