#include "shell/EditLineSource.h"

#include <editline/readline.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace selvaro {

namespace {
// The line editor calls back a plain function: the source whose line is being typed.
EditLineSource* g_reading = nullptr;
}  // namespace

EditLineSource::EditLineSource(std::string prompt) : prompt_(std::move(prompt)) {}

EditLineSource::~EditLineSource() {
  if (reading_) rl_callback_handler_remove();
  if (g_reading == this) g_reading = nullptr;
}

int EditLineSource::descriptor() const { return STDIN_FILENO; }

void EditLineSource::begin() {
  if (reading_ || ready_) return;
  std::fflush(stdout);
  g_reading = this;
  reading_ = true;
  rl_callback_handler_install(prompt_.c_str(), &EditLineSource::onLine);  // shows the prompt
}

void EditLineSource::readAvailable() {
  if (reading_) rl_callback_read_char();
}

void EditLineSource::stepAside() {
  // The prompt and what is typed so far stay where they are; the drawing starts below them.
  if (reading_) std::fputs("\n", stdout);
}

void EditLineSource::stepBack() {
  if (!reading_) return;
  std::fflush(stdout);
  rl_forced_update_display();
}

void EditLineSource::onLine(char* raw) {
  EditLineSource* self = g_reading;
  rl_callback_handler_remove();
  if (!self) {
    std::free(raw);
    return;
  }
  self->reading_ = false;
  self->ready_ = true;
  if (!raw) {
    // End of input (^D) leaves the cursor after the prompt.
    std::fputs("\n", stdout);
    self->line_ = std::nullopt;
    return;
  }
  std::string line(raw);
  std::free(raw);
  if (line.find_first_not_of(" \t") != std::string::npos) add_history(line.c_str());
  self->line_ = std::move(line);
}

std::optional<std::string> EditLineSource::next() {
  begin();
  while (!ready_) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, -1) < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    readAvailable();
  }
  ready_ = false;
  auto line = std::move(line_);
  line_.reset();
  return line;
}

}  // namespace selvaro
