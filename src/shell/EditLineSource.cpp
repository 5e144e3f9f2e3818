#include "shell/EditLineSource.h"

#include <editline/readline.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace selvaro {

EditLineSource::EditLineSource(std::string prompt) : prompt_(std::move(prompt)) {}

std::optional<std::string> EditLineSource::next() {
  std::fflush(stdout);
  char* raw = readline(prompt_.c_str());
  if (!raw) {
    // End of input (^D) leaves the cursor after the prompt.
    std::fputs("\n", stdout);
    return std::nullopt;
  }
  std::string line(raw);
  std::free(raw);
  if (line.find_first_not_of(" \t") != std::string::npos) add_history(line.c_str());
  return line;
}

}  // namespace selvaro
