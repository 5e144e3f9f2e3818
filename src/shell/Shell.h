#pragma once
// The text front end of the app: reads commands, runs them on the main loop thread, and draws the key window as
// text after every command that changed it. What the app does by itself in the moment after a command (a short timer
// it set going, the replies to what it asked) belongs to that command's drawing. Between commands the main loop keeps
// running, with the input as one more thing it waits for, and what the app does meanwhile is drawn when it happens,
// so the person reads each change before acting on it; a script gets the same moments. On a manual clock (tests)
// time moves only by command.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "shell/LineSource.h"
#include "shell/ShellCommands.h"
#include "shell/ShellHooks.h"
#include "shell/ShellOutput.h"
#include "shell/WatchedTransport.h"

namespace selvaro {

class View;
struct Rendering;

class Shell {
 public:
  struct Options {
    // After each command the loop runs at least this long, so that what the command posted shows in its drawing.
    double settleSeconds = 0.05;
    // The app's requests as the shell sees them; without it no drawing waits for a reply.
    std::shared_ptr<WatchedTransport> transport = {};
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
  std::optional<std::string> awaitLine(LineSource& source);
  // What the app set going from a point on: the timers set and the requests sent since.
  struct Moment {
    uint64_t timers = 0;
    uint64_t requests = 0;
  };
  Moment momentBegins() const;
  // Real clock: runs the loop while the app is about to change the screen by itself for what it set going since the
  // moment began: a timer of at most a second coming due soon, a reply still awaited; for a few seconds at most.
  void settle(const Moment& since);
  // The app shows what the person has not read: a prompt, or a screen that differs from the last drawing by more than
  // a number moving on its own (a countdown's tick), or by a reply.
  bool somethingToDraw();
  uint64_t repliesLanded() const;
  void echoLine(const std::string& line, const ParsedCommand* parsed);
  // What a drawing writes: what came and went since the last one (the prompts that flashed by, the other apps an
  // address brought up), then the key window and the notes around it when that text differs from the last one
  // drawn (or always). Empty when there is nothing to write.
  std::string drawing(bool always);

  // Each #n a drawing shows: the element drawn with it, and the rest of its line.
  struct Numbered {
    std::weak_ptr<View> view;
    std::string line;
  };
  using Numbering = std::map<int, Numbered>;
  static Numbering numbering(const Rendering& drawing);
  // Why the command may not act on the number it names, as the person read it before a drawing came in the middle
  // of their typing; "" when that number still names the same element.
  static std::string numberChanged(const std::string& command, const ParsedCommand& parsed, const Numbering& read);

  ShellOutput out_;
  Options options_;
  ShellHooks hooks_;
  ShellCommands commands_;
  std::string lastDrawn_;
  std::string lastScreen_;  // the key window's part of lastDrawn_
  uint64_t repliesDrawn_ = 0;
  Numbering lastNumbers_;  // of the last drawing
  // The numbers the person read when a drawing came while the next line was being typed.
  std::optional<Numbering> typedOver_;
  // The numbers in sight when the last line was ended: what a person typed on after it was typed over them.
  Numbering enteredOver_;
};

}  // namespace selvaro
