#pragma once
// The system's "open this URL" (the store page, scanned links): here it only records what the app asked to open,
// in order, for the shell and the tests. It never runs a command or touches a file with the URL.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace selvaro {

class UrlOpener {
 public:
  static UrlOpener& shared();
  // Harness hook: nothing opened yet.
  static void reset();

  // Any thread. False (and nothing recorded) for an empty URL, as the platform refuses a missing one.
  bool openURL(const std::string& url);
  std::vector<std::string> openedUrls() const;
  std::optional<std::string> lastOpened() const;
  // What was opened since the drawing last showed it: the other app a person would see come up.
  std::vector<std::string> openedSinceShown() const;
  void markShown();

  // The platform's percent escape for UTF-8: every byte outside the characters a URL may hold as they stand
  // (letters, digits, "-_.~!*'();:@&=+$,/?#%") becomes %XX in upper-case hex, so spaces and non-ASCII text are
  // escaped while the URL's own punctuation and existing escapes stay.
  static std::string addingPercentEscapes(const std::string& text);

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> opened_;
  size_t shown_ = 0;  // opened_ before this index has been drawn
};

}  // namespace selvaro
