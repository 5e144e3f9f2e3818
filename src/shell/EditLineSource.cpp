#include "shell/EditLineSource.h"

#include <editline/readline.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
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
Ending g_ending[] = {{SIGHUP}, {SIGQUIT}, {SIGTERM}, {SIGABRT}};

// ^C drops what is typed. The terminal itself throws away the keys typed before it that were not read yet; the line
// editor's own line is dropped on the main loop, which a byte in this pipe wakes.
struct Interrupt {
  bool handled = false;
  struct sigaction before{};
  int pipe[2] = {-1, -1};
};
Interrupt g_interrupt;

void restoreTerminal() {
  if (g_terminal.saved) tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal.settings);
}

// Async-signal-safe: puts the terminal back, then ends the process as the signal would have (SA_RESETHAND made the
// default action current again).
void onEndingSignal(int signal) {
  restoreTerminal();
  raise(signal);
}

// Async-signal-safe. A full pipe already wakes the loop.
void onInterrupt(int) {
  const int saved = errno;
  const char mark = 0;
  [[maybe_unused]] const ssize_t written = write(g_interrupt.pipe[1], &mark, 1);
  errno = saved;
}

// Whether a ^C came since the last look; the pipe is emptied, so that the loop sleeps again.
bool interrupted() {
  bool any = false;
  char marks[64];
  while (g_interrupt.pipe[0] >= 0 && read(g_interrupt.pipe[0], marks, sizeof marks) > 0) any = true;
  return any;
}

// What is typed while a command runs stays in the terminal's queue unshown; the line editor shows it at the prompt.
// Key by key, each key counts as it comes, a line not yet ended too. The line editor learns the terminal's keys (the
// end of input among them) only from a terminal that takes whole lines: it gets one before it takes over.
void quietTerminal(bool keyByKey) {
  termios now{};
  if (!g_terminal.saved || tcgetattr(STDIN_FILENO, &now) != 0) return;
  now.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  if (keyByKey) {
    now.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  } else {
    now.c_lflag |= ICANON;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &now);
}

// Handles the signal, keeping what it did before; a signal someone else handles or ignores is left to them.
bool handle(int signal, void (*handler)(int), int flags, struct sigaction* before) {
  struct sigaction current{};
  if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return false;
  struct sigaction ours{};
  ours.sa_handler = handler;
  ours.sa_flags = flags;
  sigemptyset(&ours.sa_mask);
  return sigaction(signal, &ours, before) == 0;
}

// Keystrokes the line editor has not taken yet.
bool keysWaiting() {
  int pending = 0;
  return ioctl(STDIN_FILENO, FIONREAD, &pending) == 0 && pending > 0;
}

// Whether reading the terminal now returns at once: a key, or its end.
bool inputReady() {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  return poll(&in, 1, 0) > 0;
}

}  // namespace

EditLineSource::EditLineSource(std::string prompt) : prompt_(std::move(prompt)) {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &g_terminal.settings) != 0) return;
  g_terminal.saved = true;
  for (auto& ending : g_ending) ending.handled = handle(ending.signal, &onEndingSignal, SA_RESETHAND, &ending.before);
  if (pipe2(g_interrupt.pipe, O_NONBLOCK | O_CLOEXEC) == 0)
    g_interrupt.handled = handle(SIGINT, &onInterrupt, SA_RESTART, &g_interrupt.before);
  // The line editor learns the terminal as the person has it; then, until the first prompt, it is as while a
  // command runs.
  rl_initialize();
  quietTerminal(true);
  events_ = epoll_create1(EPOLL_CLOEXEC);
  for (int fd : {STDIN_FILENO, g_interrupt.pipe[0]}) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    if (fd >= 0 && events_ >= 0) epoll_ctl(events_, EPOLL_CTL_ADD, fd, &ev);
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
  if (g_interrupt.handled) sigaction(SIGINT, &g_interrupt.before, nullptr);
  g_interrupt.handled = false;
  for (int& fd : g_interrupt.pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  if (events_ >= 0) close(events_);
  g_terminal.saved = false;
}

int EditLineSource::descriptor() const { return events_ >= 0 ? events_ : STDIN_FILENO; }

void EditLineSource::begin() {
  if (reading_ || ready_) return;
  // A ^C while the command ran: the terminal has thrown away what was typed ahead of it.
  interrupted();
  prompt();
}

void EditLineSource::prompt() {
  std::fflush(stdout);
  g_reading = this;
  reading_ = true;
  rl_end = 0;  // the last line's length until a key comes
  quietTerminal(false);
  rl_callback_handler_install(prompt_.c_str(), &EditLineSource::onLine);  // shows the prompt, the line empty
}

void EditLineSource::readAvailable() {
  if (interrupted() && reading_) dropLine();
  if (!reading_ || !inputReady()) return;
  // The line editor says how long its line is after a key that leaves something on it; after one that empties it,
  // nothing.
  rl_end = 0;
  rl_callback_read_char();
}

void EditLineSource::dropLine() {
  // Where the cursor stands, as terminals show a ^C; the prompt comes again below, on an empty line.
  std::fputs("^C\n", stdout);
  rl_callback_handler_remove();
  prompt();
}

bool EditLineSource::typing() const {
  if (reading_ && rl_end > 0) return true;
  return keysWaiting();  // typed ahead while a command ran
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
  quietTerminal(true);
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
    pollfd in{descriptor(), POLLIN, 0};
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
