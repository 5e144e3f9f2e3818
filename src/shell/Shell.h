#pragma once
// The text front end of the app: reads commands, runs them on the main loop thread, and draws the key window as
// text after every command that changed it. Between commands the main loop keeps running, with the input as one
// more thing it waits for, so replies and timers arrive while a person types; on a manual clock (tests) time moves
// only by command.

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "shell/LineSource.h"
#include "shell/ShellCommands.h"
#include "shell/ShellHooks.h"
#include "shell/ShellOutput.h"

namespace selvaro {

class Shell {
 public:
  struct Options {
    // After each command the loop runs this long, so that quick replies show in the drawing that follows.
    double settleSeconds = 0.05;
  };

  explicit Shell(std::ostream& out);
  Shell(std::ostream& out, Options options);

  // Main loop thread. Reads and runs lines until quit or the end of input, drawing the screen first. Returns the
  // process exit code: 0.
  int run(LineSource& source);
  // Main loop thread. Runs one line (echoed as "> line" when echo is set); false after quit.
  bool execute(const std::string& line, bool echo = false);

  // Lets time pass on the main loop: advances a manual clock, or runs the real loop that long.
  static void runFor(double seconds);

  ShellHooks& hooks() { return hooks_; }

 private:
  // The next line, the loop running while it is awaited; nullopt at the end of input.
  std::optional<std::string> readLine(LineSource& source);
  void echoLine(const std::string& line, const ParsedCommand* parsed);
  // Writes the prompts that flashed by, then draws the key window and the notes around it when that text differs
  // from the last one drawn (or always).
  void draw(bool always);

  ShellOutput out_;
  Options options_;
  ShellHooks hooks_;
  ShellCommands commands_;
  std::string lastDrawn_;
};

}  // namespace selvaro
