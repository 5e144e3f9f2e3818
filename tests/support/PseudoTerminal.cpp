#include "support/PseudoTerminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace selvaro {

PseudoTerminal::PseudoTerminal() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
  name_ = ptsname(master_);
  // Held open here too, so that the terminal's settings and queue can be read, and after the child is gone.
  slave_ = open(name_.c_str(), O_RDWR | O_NOCTTY);
}

PseudoTerminal::~PseudoTerminal() {
  if (child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

void PseudoTerminal::start(const std::function<int()>& body) {
  std::fflush(nullptr);  // nothing buffered here is written twice
  child_ = fork();
  if (child_ != 0) return;
  setsid();
  int tty = open(name_.c_str(), O_RDWR);
  dup2(tty, STDIN_FILENO);
  dup2(tty, STDOUT_FILENO);
  std::_Exit(body());
}

void PseudoTerminal::run(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env) {
  start([&] {
    dup2(STDOUT_FILENO, STDERR_FILENO);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    return 127;
  });
}

void PseudoTerminal::type(const std::string& keys) {
  EXPECT_EQ(write(master_, keys.data(), keys.size()), ssize_t(keys.size()));
}

bool PseudoTerminal::waitFor(const std::string& text, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (screen_.find(text, seen_) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) return false;
    readFor(20);
  }
  seen_ = screen_.find(text, seen_) + text.size();
  return true;
}

bool PseudoTerminal::waitForKeysWaiting(int count, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    int pending = 0;
    if (ioctl(slave_, FIONREAD, &pending) == 0 && pending == count) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    readFor(20);
  }
}

int PseudoTerminal::wait(const std::string& nudge, double seconds) {
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  auto nextNudge = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (waitpid(child_, &status, WNOHANG) == 0) {
    const auto now = std::chrono::steady_clock::now();
    if (now > end) return -1;
    if (!nudge.empty() && now > nextNudge) {
      type(nudge);
      nextNudge = now + std::chrono::seconds(1);
    }
    readFor(20);
  }
  child_ = -1;
  while (readFor(20)) {
  }
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

bool PseudoTerminal::echoes() const {
  termios now{};
  return tcgetattr(slave_, &now) == 0 && (now.c_lflag & ECHO) != 0;
}

bool PseudoTerminal::readFor(int ms) {
  pollfd in{master_, POLLIN, 0};
  if (poll(&in, 1, ms) <= 0) return false;
  char chunk[1024];
  ssize_t n = read(master_, chunk, sizeof chunk);
  if (n <= 0) return false;
  screen_.append(chunk, static_cast<size_t>(n));
  return true;
}

}  // namespace selvaro
