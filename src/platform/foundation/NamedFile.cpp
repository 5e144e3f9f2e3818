#include "platform/foundation/NamedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace selvaro {

namespace {

std::optional<std::string> fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return std::nullopt;
}

std::string cannotRead(const std::string& path, int err) { return "cannot read " + path + ": " + std::strerror(err); }

// "64 MB", "512 KB", "100 bytes".
std::string sizeText(size_t bytes) {
  constexpr size_t kKilo = 1024, kMega = 1024 * 1024;
  if (bytes >= kMega && bytes % kMega == 0) return std::to_string(bytes / kMega) + " MB";
  if (bytes >= kKilo && bytes % kKilo == 0) return std::to_string(bytes / kKilo) + " KB";
  return std::to_string(bytes) + " bytes";
}

std::string tooLarge(const std::string& path, size_t maxBytes) {
  return "file too large: " + path + " (over " + sizeText(maxBytes) + ")";
}

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::optional<std::string> NamedFile::read(const std::string& path, size_t maxBytes, std::string* error) {
  // A FIFO would block the open until a writer comes, a device may never end: only a regular file is opened, and
  // the open itself never waits. The name may be swapped between the look and the open, so the opened file must
  // be the very file looked at.
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0) return fail(error, cannotRead(path, errno));
  if (!S_ISREG(named.st_mode)) return fail(error, "not a file: " + path);
  if (static_cast<unsigned long long>(named.st_size) > maxBytes) return fail(error, tooLarge(path, maxBytes));

  Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (file.fd < 0) return fail(error, cannotRead(path, errno));
  struct stat opened {};
  if (::fstat(file.fd, &opened) != 0) return fail(error, cannotRead(path, errno));
  if (!S_ISREG(opened.st_mode)) return fail(error, "not a file: " + path);
  if (opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)
    return fail(error, path + " was replaced while it was opened");
  if (static_cast<unsigned long long>(opened.st_size) > maxBytes) return fail(error, tooLarge(path, maxBytes));

  // The file may still grow while it is read: one byte past the cap is enough to know it is too large.
  std::string bytes;
  bytes.reserve(static_cast<size_t>(opened.st_size));
  const size_t limit = maxBytes + 1;
  char buffer[65536];
  while (bytes.size() < limit) {
    const size_t want = std::min(sizeof buffer, limit - bytes.size());
    const ssize_t n = ::read(file.fd, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(error, cannotRead(path, errno));
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  if (bytes.size() > maxBytes) return fail(error, tooLarge(path, maxBytes));
  return bytes;
}

}  // namespace selvaro
