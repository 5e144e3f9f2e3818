#include "shell/EditLineSource.h"

#include <editline/readline.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace selvaro {

namespace {
// The line editor calls back a plain function: the source whose line is being typed.
EditLineSource* g_reading = nullptr;

// The terminal as the person had it before the shell started, put back when the shell ends, by a signal too.
struct Terminal {
  bool saved = false;
  termios settings{};
};
Terminal g_terminal;

// The signals that end the process, each with what it did before the shell handled it.
struct Ending {
  int signal;
  bool handled = false;
  struct sigaction before{};
};
Ending g_ending[] = {{SIGHUP}, {SIGINT}, {SIGQUIT}, {SIGTERM}, {SIGABRT}};

void restoreTerminal() {
  if (g_terminal.saved) tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal.settings);
}

// Async-signal-safe: puts the terminal back, then ends the process as the signal would have (SA_RESETHAND made the
// default action current again).
void onEndingSignal(int signal) {
  restoreTerminal();
  raise(signal);
}

// What is typed while a command runs stays in the terminal's queue unshown; the line editor shows it at the prompt.
void quietTerminal() {
  termios now{};
  if (!g_terminal.saved || tcgetattr(STDIN_FILENO, &now) != 0) return;
  now.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  tcsetattr(STDIN_FILENO, TCSANOW, &now);
}

}  // namespace

EditLineSource::EditLineSource(std::string prompt) : prompt_(std::move(prompt)) {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &g_terminal.settings) != 0) return;
  g_terminal.saved = true;
  for (auto& ending : g_ending) {
    struct sigaction current{};
    // A signal someone else handles or ignores is left to them.
    if (sigaction(ending.signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction ours{};
    ours.sa_handler = &onEndingSignal;
    ours.sa_flags = SA_RESETHAND;
    sigemptyset(&ours.sa_mask);
    ending.handled = sigaction(ending.signal, &ours, &ending.before) == 0;
  }
}

EditLineSource::~EditLineSource() {
  if (reading_) rl_callback_handler_remove();
  if (g_reading == this) g_reading = nullptr;
  restoreTerminal();
  for (auto& ending : g_ending) {
    if (ending.handled) sigaction(ending.signal, &ending.before, nullptr);
    ending.handled = false;
  }
  g_terminal.saved = false;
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

bool EditLineSource::typing() const {
  if (reading_ && rl_end > 0) return true;
  // Keystrokes the line editor has not taken yet (typed ahead while a command ran).
  int pending = 0;
  return ioctl(STDIN_FILENO, FIONREAD, &pending) == 0 && pending > 0;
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
  rl_callback_handler_remove();  // gives the terminal back as the line editor found it, echoing
  quietTerminal();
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
