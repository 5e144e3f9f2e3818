#pragma once
// PNG files in and out of 8-bit grey pictures: what the code reader looks at and what the code writer draws.
// Reading refuses anything that is not a whole, sane PNG with a message instead of failing later.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace selvaro {

// One byte of luminance per pixel, rows top to bottom without padding; 0 black, 255 white.
struct LuminanceImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

class PngCodec {
 public:
  // Larger pictures are refused before any pixel memory is taken.
  static constexpr int kMaxSide = 8192;
  static constexpr long long kMaxPixels = 24LL * 1000 * 1000;
  static constexpr long long kMaxFileBytes = 64LL * 1024 * 1024;

  // Any PNG colour type and depth; colour is weighed to luminance and transparency is laid over white.
  static std::optional<LuminanceImage> readLuminance(const std::string& path, std::string* error);
  // An 8-bit grey PNG (a picture for a person to show the camera, nothing private). A failed write leaves no file.
  static bool writeLuminance(const std::string& path, const LuminanceImage& image, std::string* error);
};

}  // namespace selvaro
