#pragma once
// Splits a shell line into a command name and its arguments. Words are separated by blanks; double or single
// quotes keep blanks inside one word ("tap '立即 预定'"). Blank lines and lines starting with "#" are no command.

#include <optional>
#include <string>
#include <vector>

namespace selvaro {

struct ParsedCommand {
  std::string name;       // lower case; empty for a blank or comment line
  std::string typedName;  // the name as the person typed it, for saying it back
  std::vector<std::string> args;

  bool empty() const { return name.empty(); }
  // Arguments from index `from` on, joined by single blanks: the tail of a line that is one text.
  std::string rest(size_t from) const;
};

class CommandParser {
 public:
  // Nullopt (with the reason in *error) for a line that cannot be split, e.g. an unclosed quote.
  static std::optional<ParsedCommand> parse(const std::string& line, std::string* error);

  // Whole-text numbers only: "12" but not "12x" or "".
  static std::optional<long long> parseInteger(const std::string& text);
  static std::optional<double> parseNumber(const std::string& text);
  // ASCII letters in lower case, as command names and keywords are compared.
  static std::string lower(std::string text);
  // A word as a command line takes it back: as it is, or in double quotes (with '"' and '\\' escaped) when it
  // holds blanks or quotes, or is empty.
  static std::string quoted(const std::string& word);
};

}  // namespace selvaro
