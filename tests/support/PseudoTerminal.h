#pragma once
// A terminal for a child process: the test types at one end and reads the screen at the other. The child is a
// function run in a fork, or a program; it is killed when the object goes.

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace selvaro {

class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ready() const { return slave_ >= 0; }
  // Runs body in a child whose standard input and output are this terminal; it exits with body's code.
  void start(const std::function<int()>& body);
  // Runs the program with its standard input, output and error on this terminal.
  void run(const std::string& program, const std::vector<std::string>& args,
           const std::map<std::string, std::string>& env = {});

  void type(const std::string& keys);
  // Reads the screen until it shows text after what was read before (true), or the time-out passes.
  bool waitFor(const std::string& text, double seconds = 10);
  // Until exactly this many typed keys wait in the terminal, not read by the child (true), or the time-out passes.
  bool waitForKeysWaiting(int count, double seconds = 10);
  // How the child ended: its exit code, or 128 + the signal that ended it; -1 when it has not ended in time. While it
  // runs, `nudge` is typed every second: a key typed just as the line editor takes the terminal may be lost.
  int wait(const std::string& nudge = "", double seconds = 20);
  pid_t child() const { return child_; }
  bool echoes() const;
  const std::string& screen() const { return screen_; }
  // The screen from the last text waited for on.
  std::string unread() const { return screen_.substr(seen_); }

 private:
  bool readFor(int ms);

  int master_ = -1;
  int slave_ = -1;
  std::string name_;
  pid_t child_ = -1;
  std::string screen_;
  size_t seen_ = 0;
};

}  // namespace selvaro
