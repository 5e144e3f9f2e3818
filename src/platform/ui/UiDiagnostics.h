#pragma once
// Where the UI kit's own diagnostics go (a refused presentation, an alert without a window): nowhere unless a
// sink is installed (the shell's --verbose, a test), so they never mix into the transcript a person reads.

#include <functional>
#include <string>

namespace selvaro {

class UiDiagnostics {
 public:
  using Sink = std::function<void(const std::string& message)>;

  // Main thread. Null drops every message (the default).
  static void setSink(Sink sink);
  // Main thread. Hands the message to the sink, if any.
  static void report(const std::string& message);
};

}  // namespace selvaro
