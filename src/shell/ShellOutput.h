#pragma once
// Every byte the shell writes to a terminal or a transcript, its own words and outside text alike (what a person
// typed, what the app shows, file names, settings, replies): all of it leaves through here as TextRenderer
// makes text printable, so no message can move the cursor, retitle the window or reorder a line.

#include <ostream>
#include <string_view>

namespace selvaro {

class ShellOutput {
 public:
  explicit ShellOutput(std::ostream& out) : out_(out) {}

  // Writes text escaped, cut when it runs too long, ending with a newline (an empty text writes nothing). Any thread
  // that owns the stream.
  void line(std::string_view text);
  // Writes text that was cut to size where it was made (a drawing): escaped line by line, never cut again, so the
  // drawing's own marks of what it left out stay true.
  void drawn(std::string_view text);
  void flush() { out_.flush(); }

 private:
  std::ostream& out_;
};

}  // namespace selvaro
