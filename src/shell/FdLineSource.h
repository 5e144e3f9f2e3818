#pragma once
// Lines from a pipe or another descriptor the run loop can wait on (standard input that is not a terminal); each
// line is echoed into the transcript. A regular file never makes anyone wait, so it is simply read.

#include <string>

#include "shell/LineSource.h"

namespace selvaro {

class FdLineSource : public LineSource {
 public:
  explicit FdLineSource(int fd);
  std::optional<std::string> next() override;
  bool echoes() const override { return true; }
  int descriptor() const override { return waitable_ ? fd_ : -1; }
  void readAvailable() override;
  bool hasLine() const override;
  bool typing() const override;

 private:
  void readOnce();

  int fd_;
  bool waitable_;
  bool ended_ = false;
  std::string buffer_;
};

}  // namespace selvaro
