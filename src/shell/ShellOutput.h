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
  // One message of the program's own on one line, whatever the names it quotes hold: a newline in one is escaped like
  // any other control character, so that no name can begin a line that reads as the program's.
  void message(std::string_view text);
  // Writes a drawing as it is: TextRenderer made each of its lines printable and cut it to size as it drew it, so
  // the drawing's own marks of what it left out stay true.
  void drawn(std::string_view text) { out_ << text; }
  // From here on the UI kit's diagnostics go to err, each a line "[ui] message" escaped like the rest.
  static void sendDiagnosticsTo(std::ostream& err);
  void flush() { out_.flush(); }

 private:
  std::ostream& out_;
};

}  // namespace selvaro
