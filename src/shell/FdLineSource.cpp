#include "shell/FdLineSource.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace selvaro {

FdLineSource::FdLineSource(int fd) : fd_(fd) {
  struct stat st{};
  waitable_ = fstat(fd, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

bool FdLineSource::hasLine() const { return ended_ || buffer_.find('\n') != std::string::npos; }

bool FdLineSource::typing() const {
  if (!buffer_.empty()) return true;
  int pending = 0;
  return waitable_ && ioctl(fd_, FIONREAD, &pending) == 0 && pending > 0;
}

void FdLineSource::readAvailable() {
  if (!ended_) readOnce();
}

// One read: after the loop saw the descriptor readable it does not block, and what a writer sends in one go is
// taken in one go.
void FdLineSource::readOnce() {
  char chunk[4096];
  for (;;) {
    ssize_t n = read(fd_, chunk, sizeof(chunk));
    if (n > 0) {
      buffer_.append(chunk, static_cast<size_t>(n));
      return;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    ended_ = true;  // the end of input, or a descriptor that cannot be read any more
    return;
  }
}

std::optional<std::string> FdLineSource::next() {
  while (!hasLine()) readOnce();
  size_t end = buffer_.find('\n');
  std::string line;
  if (end != std::string::npos) {
    line = buffer_.substr(0, end);
    buffer_.erase(0, end + 1);
  } else {
    if (buffer_.empty()) return std::nullopt;
    line.swap(buffer_);  // a last line without its line end
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace selvaro
