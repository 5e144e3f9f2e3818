#include "shell/ShellOutput.h"

#include <algorithm>

#include "platform/ui/TextRenderer.h"

namespace selvaro {

namespace {

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

void ShellOutput::line(std::string_view text) {
  if (text.empty()) return;
  const std::string printable = TextRenderer::printable(text);
  out_ << printable;
  if (printable.back() != '\n') out_ << '\n';
}

void ShellOutput::drawn(std::string_view text) {
  // A piece of one line of no more bytes than the longest line never reaches printable's cuts; pieces end before
  // the first byte of a character, so each character is judged whole.
  constexpr size_t kPiece = TextRenderer::kLongestText;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view rest = text.substr(0, end);
    while (!rest.empty()) {
      size_t take = std::min(rest.size(), kPiece);
      if (take < rest.size()) {
        size_t start = take;
        for (int back = 0; back < 3 && continuationByte(rest[start]); ++back) --start;
        if (!continuationByte(rest[start])) take = start;  // else no character starts near: stray bytes, each alone
      }
      out_ << TextRenderer::printable(rest.substr(0, take));
      rest.remove_prefix(take);
    }
    if (end < text.size()) out_ << '\n';
    text.remove_prefix(std::min(text.size(), end + 1));
  }
}

}  // namespace selvaro
