#include "shell/ShellOutput.h"

#include "platform/ui/TextRenderer.h"
#include "platform/ui/UiDiagnostics.h"

namespace selvaro {

void ShellOutput::line(std::string_view text) {
  if (text.empty()) return;
  const std::string printable = TextRenderer::printable(text);
  out_ << printable;
  if (printable.back() != '\n') out_ << '\n';
}

void ShellOutput::message(std::string_view text) { out_ << TextRenderer::printableLine(text) << '\n'; }

void ShellOutput::sendDiagnosticsTo(std::ostream& err) {
  UiDiagnostics::setSink([&err](const std::string& message) { ShellOutput(err).line("[ui] " + message); });
}

}  // namespace selvaro
