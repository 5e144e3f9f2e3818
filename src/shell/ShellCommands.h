#pragma once
// The shell's commands: their names, short aliases and help, and what each does to the running app. Every
// command runs on the main loop thread, checks its arguments, and reports a refusal as a message.

#include <functional>
#include <string>
#include <vector>

#include "shell/CommandParser.h"
#include "shell/ShellHooks.h"

namespace selvaro {

class ShellCommands {
 public:
  // After a command, the shell draws the screen: never (listings), when it changed, or always (show).
  enum class Draw { Never, IfChanged, Always };
  struct Command {
    std::string name;
    std::vector<std::string> aliases;
    std::string usage;
    std::string summary;
    Draw draw = Draw::IfChanged;
    CommandOutcome (ShellCommands::*run)(const ParsedCommand&) = nullptr;
    // A finger's or a key's on the app's screen: refused while the app is in the background.
    bool byHand = false;
  };

  // runFor lets time pass on the main loop (real or manual), processing replies and timers.
  ShellCommands(const ShellHooks& hooks, std::function<void(double seconds)> runFor);

  // By name or alias; null for an unknown command.
  const Command* find(const std::string& name) const;
  const std::vector<Command>& all() const { return commands_; }
  CommandOutcome run(const Command& command, const ParsedCommand& parsed);

  // User defaults as "key = value" lines, sorted; values of secret-looking keys as "***".
  static std::string defaultsListing();
  // Settings as "key = value" lines, sorted; secrets as "***".
  static std::string settingsListing();
  // Keys whose values are credentials: never shown.
  static bool isSecretLookingKey(const std::string& key);

 private:
  CommandOutcome tap(const ParsedCommand& c);
  CommandOutcome type(const ParsedCommand& c);
  CommandOutcome select(const ParsedCommand& c);
  CommandOutcome pick(const ParsedCommand& c);
  CommandOutcome back(const ParsedCommand& c);
  CommandOutcome clear(const ParsedCommand& c);
  CommandOutcome deleteText(const ParsedCommand& c);
  CommandOutcome swipe(const ParsedCommand& c);
  CommandOutcome scroll(const ParsedCommand& c);
  CommandOutcome drag(const ParsedCommand& c);
  CommandOutcome pull(const ParsedCommand& c);
  CommandOutcome alert(const ParsedCommand& c);
  CommandOutcome wait(const ParsedCommand& c);
  CommandOutcome background(const ParsedCommand& c);
  CommandOutcome foreground(const ParsedCommand& c);
  CommandOutcome answer(const ParsedCommand& c);
  CommandOutcome open(const ParsedCommand& c);
  CommandOutcome scan(const ParsedCommand& c);
  CommandOutcome locate(const ParsedCommand& c);
  CommandOutcome defaults(const ParsedCommand& c);
  CommandOutcome settings(const ParsedCommand& c);
  CommandOutcome show(const ParsedCommand& c);
  CommandOutcome help(const ParsedCommand& c);
  CommandOutcome quit(const ParsedCommand& c);
  CommandOutcome sheet(const ParsedCommand& c);
  CommandOutcome photo(const ParsedCommand& c);
  CommandOutcome touch(const ParsedCommand& c);

  const ShellHooks& hooks_;
  std::function<void(double)> runFor_;
  std::vector<Command> commands_;
};

}  // namespace selvaro
