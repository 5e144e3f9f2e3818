#include "shell/ShellOutput.h"

#include "platform/ui/TextRenderer.h"

namespace selvaro {

void ShellOutput::line(std::string_view text) {
  if (text.empty()) return;
  const std::string printable = TextRenderer::printable(text);
  out_ << printable;
  if (printable.back() != '\n') out_ << '\n';
}

void ShellOutput::drawn(std::string_view text) { out_ << TextRenderer::escaped(text); }

}  // namespace selvaro
