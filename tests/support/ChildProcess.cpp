#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace selvaro {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env, const std::string& input,
                           bool keepInputOpen) {
  // A program that ends early must not take the test with it when the test writes to it.
  signal(SIGPIPE, SIG_IGN);
  int out[2];
  int in[2];
  if (pipe(out) != 0) return;
  if (pipe(in) != 0) {
    close(out[0]);
    close(out[1]);
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  out_ = out[0];
  in_ = in[1];
  send(input);
  if (!keepInputOpen) closeInput();
}

void ChildProcess::send(const std::string& text) {
  // The input is small (script lines); a pipe buffer holds it whole.
  if (in_ < 0 || text.empty()) return;
  ssize_t ignored = write(in_, text.data(), text.size());
  (void)ignored;
}

void ChildProcess::closeInput() {
  if (in_ >= 0) close(in_);
  in_ = -1;
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && status_ == -1) {
    kill(pid_, SIGTERM);
    for (int i = 0; i < 50; ++i) {
      if (waitpid(pid_, &status_, WNOHANG) == pid_) break;
      usleep(20000);
      if (i == 49) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
      }
    }
  }
  closeInput();
  if (out_ >= 0) close(out_);
}

bool ChildProcess::readSome(double seconds) {
  pollfd p{out_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return false;
  char buf[4096];
  ssize_t n = read(out_, buf, sizeof buf);
  if (n <= 0) return false;
  output_.append(buf, static_cast<size_t>(n));
  return true;
}

std::string ChildProcess::waitForLine(const std::string& text, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    size_t pos = output_.find(text, scanned_);
    if (pos != std::string::npos) {
      size_t start = output_.rfind('\n', pos);
      start = start == std::string::npos ? 0 : start + 1;
      size_t end = output_.find('\n', pos);
      return output_.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    if (std::chrono::steady_clock::now() >= deadline || out_ < 0) return "";
    readSome(0.05);
  }
}

int ChildProcess::waitForExit(double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    while (readSome(0.02)) {
    }
    if (waitpid(pid_, &status_, WNOHANG) == pid_) {
      while (readSome(0.01)) {
      }
      return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
  }
  return -1;
}

}  // namespace selvaro
