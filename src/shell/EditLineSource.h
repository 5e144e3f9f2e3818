#pragma once
// Lines typed at a terminal, with line editing and an in-memory history (libedit). The history is never saved:
// typed lines may hold a password.

#include "shell/LineSource.h"

namespace selvaro {

class EditLineSource : public LineSource {
 public:
  explicit EditLineSource(std::string prompt = "selvaro> ");
  std::optional<std::string> next() override;
  bool echoes() const override { return false; }

 private:
  std::string prompt_;
};

}  // namespace selvaro
