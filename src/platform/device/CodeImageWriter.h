#pragma once
// Draws a code as a PNG picture, for tests and for a person who wants a sample to show the camera.

#include <string>

#include "platform/device/MetadataObject.h"

namespace selvaro {

class CodeImageWriter {
 public:
  // Writes `text` (UTF-8) as a code of `type` with its quiet zone, black on white, at least width × height pixels
  // (0 picks a size that reads well). EAN codes take 12 or 7 digits (the check digit is added) or the full
  // number with a correct check digit; Code39Mod43 gets its check character appended. False with *error when the
  // text does not fit the type or the file cannot be written.
  static bool writePng(const std::string& path, MetadataObjectType type, const std::string& text, int width, int height,
                       std::string* error);
};

}  // namespace selvaro
