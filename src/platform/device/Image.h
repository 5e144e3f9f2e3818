#pragma once
// A decoded picture in memory: 8-bit RGB or RGBA pixels, rows top to bottom without padding. What the photo
// picker hands over and what image views can show without a file.

#include <cstdint>
#include <memory>
#include <vector>

namespace selvaro {

struct Image {
  int width = 0;
  int height = 0;
  int channels = 3;  // 3: RGB, 4: RGBA
  std::vector<uint8_t> pixels;

  bool valid() const {
    return width > 0 && height > 0 && (channels == 3 || channels == 4) &&
           pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels);
  }
};

using ImagePtr = std::shared_ptr<const Image>;

}  // namespace selvaro
