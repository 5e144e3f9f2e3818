#pragma once
// Runs one of the project's programs for an end-to-end test: its output is read through a pipe, and it is
// stopped (SIGTERM, then SIGKILL) when the object goes.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace selvaro {

class ChildProcess {
 public:
  // Starts `program args...` with extra environment variables and the given input on stdin, which is then closed
  // unless keepInputOpen (for a conversation: send() more, then closeInput()).
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::map<std::string, std::string>& env = {}, const std::string& input = "",
               bool keepInputOpen = false);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  void send(const std::string& text);
  void closeInput();
  // Reads output until a line contains the text (returns that line) or the time-out passes (returns "").
  std::string waitForLine(const std::string& text, double seconds);
  // Reads everything until the program exits or the time-out passes; the exit code, or -1.
  int waitForExit(double seconds);
  const std::string& output() const { return output_; }

 private:
  bool readSome(double seconds);
  pid_t pid_ = -1;
  int out_ = -1;
  int in_ = -1;
  std::string output_;
  size_t scanned_ = 0;
  int status_ = -1;
};

}  // namespace selvaro
