#pragma once
// What the shell asks of screen elements (text fields, tables): each command that needs one goes through a
// replaceable function, so a test can stand in for it and row selection works once the kit has tables.

#include <functional>
#include <string>

namespace selvaro {

// What a command did: done, refused with a message a person can act on, or the end of the session.
struct CommandOutcome {
  enum class Status { Done, Failed, Quit };
  Status status = Status::Done;
  std::string message;  // printed after the command; for Failed the reason

  static CommandOutcome done(std::string message = "") { return {Status::Done, std::move(message)}; }
  static CommandOutcome failed(std::string message) { return {Status::Failed, std::move(message)}; }
  static CommandOutcome quit() { return {Status::Quit, ""}; }
  bool ok() const { return status != Status::Failed; }
};

struct ShellHooks {
  // Types `text` at the end of the field named by its text, placeholder, accessibility name or "#n".
  std::function<CommandOutcome(const std::string& field, const std::string& text)> typeText;
  // Whether what is typed into that field is or may be secret (a password field, or a field the screen does not
  // show yet, so nobody can tell): the shell then never echoes the text.
  std::function<bool(const std::string& field)> isSecureField;
  // Selects a row of the table on the screen a person sees.
  std::function<CommandOutcome(long long section, long long row)> selectRow;

  // What the UI kit offers today.
  static ShellHooks defaults();
};

}  // namespace selvaro
