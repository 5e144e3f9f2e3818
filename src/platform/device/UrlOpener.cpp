#include "platform/device/UrlOpener.h"

#include <cstring>

namespace selvaro {

UrlOpener& UrlOpener::shared() {
  static UrlOpener opener;
  return opener;
}

void UrlOpener::reset() {
  auto& opener = shared();
  std::lock_guard lock(opener.mutex_);
  opener.opened_.clear();
  opener.shown_ = 0;
}

bool UrlOpener::openURL(const std::string& url) {
  if (url.empty()) return false;
  std::lock_guard lock(mutex_);
  opened_.push_back(url);
  return true;
}

std::vector<std::string> UrlOpener::openedUrls() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

std::optional<std::string> UrlOpener::lastOpened() const {
  std::lock_guard lock(mutex_);
  if (opened_.empty()) return std::nullopt;
  return opened_.back();
}

std::vector<std::string> UrlOpener::openedSinceShown() const {
  std::lock_guard lock(mutex_);
  return {opened_.begin() + static_cast<std::ptrdiff_t>(shown_), opened_.end()};
}

void UrlOpener::markShown() {
  std::lock_guard lock(mutex_);
  shown_ = opened_.size();
}

std::string UrlOpener::addingPercentEscapes(const std::string& text) {
  static const char* kKept = "-_.~!*'();:@&=+$,/?#%";
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (alnum || (c != '\0' && std::strchr(kKept, c) != nullptr)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace selvaro
