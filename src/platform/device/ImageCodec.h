#pragma once
// Pictures to and from bytes: PNG and JPEG decoding (told apart by their signatures), JPEG encoding with a
// quality factor and PNG encoding, as the platform's image representations offer them. Bad or oversized input is
// refused with a message, never a crash.

#include <optional>
#include <string>

#include "platform/device/Image.h"

namespace selvaro {

class ImageCodec {
 public:
  // Larger pictures are refused before any pixel memory is taken.
  static constexpr int kMaxSide = 8192;
  static constexpr long long kMaxPixels = 24LL * 1000 * 1000;
  static constexpr long long kMaxFileBytes = 64LL * 1024 * 1024;

  // A PNG (any colour type and depth, to RGB or RGBA) or a JPEG (to RGB).
  static std::optional<Image> decode(const std::string& bytes, std::string* error = nullptr);
  // Only reads the file.
  static std::optional<Image> readFile(const std::string& path, std::string* error = nullptr);

  // quality 0 (smallest) to 1 (best), as the platform takes it; the alpha channel is dropped.
  static std::optional<std::string> jpegRepresentation(const Image& image, double quality,
                                                       std::string* error = nullptr);
  static std::optional<std::string> pngRepresentation(const Image& image, std::string* error = nullptr);

  // JPEG encodings made so far in this process (any thread); lets a test count a compression loop's passes.
  static unsigned long long jpegEncodingCount();
};

}  // namespace selvaro
