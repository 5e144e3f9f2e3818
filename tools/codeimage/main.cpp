// selvaro-codeimage: writes a QR code or barcode as a PNG picture, for the shell's `scan` to show the camera.

#include <cstdio>
#include <string>

#include "platform/device/CodeImageWriter.h"
#include "platform/device/MetadataObject.h"
#include "platform/ui/TextRenderer.h"

namespace {

void usage(FILE* out) {
  std::fprintf(out,
               "usage: selvaro-codeimage [--type TYPE] [--size WIDTHxHEIGHT] TEXT FILE.png\n"
               "  writes TEXT as a code picture; in the shell, `scan FILE.png` shows it to the camera\n"
               "  --type TYPE   QR (the default), EAN-13, EAN-8, Code128, Code39, Code39Mod43 or Code93\n"
               "                (EAN takes 12 or 7 digits and adds the check digit)\n"
               "  --size WxH    at least this many pixels (default: a size that reads well)\n");
}

// A line that holds outside text (the code's text, a file or type name) reaches the terminal as the shell writes
// one: a control character in it shows as an escape and cannot steer the terminal.
void say(FILE* out, const std::string& text) {
  std::fprintf(out, "%s\n", selvaro::TextRenderer::printable(text).c_str());
}

// "400x150" into its two numbers, each from 1 to 4 digits.
bool parseSize(const std::string& text, int& width, int& height) {
  size_t x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= text.size() || x > 4 || text.size() - x - 1 > 4) return false;
  if (text.find_first_not_of("0123456789", 0) != x || text.find_first_not_of("0123456789", x + 1) != std::string::npos)
    return false;
  width = std::stoi(text.substr(0, x));
  height = std::stoi(text.substr(x + 1));
  return width > 0 && height > 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace selvaro;
  MetadataObjectType type = MetadataObjectType::QRCode;
  int width = 0, height = 0;
  std::string positional[2];
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      usage(stdout);
      return 0;
    } else if (arg == "--type" && hasValue) {
      auto named = metadataObjectTypeFromName(argv[++i]);
      if (!named) {
        say(stderr, std::string("selvaro-codeimage: no code type ") + argv[i]);
        usage(stderr);
        return 2;
      }
      type = *named;
    } else if (arg == "--size" && hasValue) {
      if (!parseSize(argv[++i], width, height)) {
        std::fprintf(stderr, "selvaro-codeimage: the size is WIDTHxHEIGHT in pixels, such as 400x150\n");
        return 2;
      }
    } else if (count < 2 && (arg.empty() || arg[0] != '-' || arg == "-")) {
      positional[count++] = arg;
    } else {
      usage(stderr);
      return 2;
    }
  }
  if (count != 2) {
    usage(stderr);
    return 2;
  }
  std::string error;
  if (!CodeImageWriter::writePng(positional[1], type, positional[0], width, height, &error)) {
    say(stderr, "selvaro-codeimage: " + error);
    return 1;
  }
  say(stdout, positional[1] + ": " + metadataObjectTypeName(type) + " code of \"" + positional[0] + "\"");
  return 0;
}
