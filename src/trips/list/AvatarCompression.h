#pragma once
// The avatar's size bound before upload: JPEG at quality 0.35, then, while the data stays above 450000 bytes,
// the picture decoded from it encoded again at 0.6, at most 100 times. The picture decoded from the last data is
// what the header shows and what is uploaded.

#include <optional>
#include <string>

#include "platform/device/Image.h"

namespace selvaro {

struct CompressedAvatar {
  ImagePtr image;
  std::string jpeg;
  int reencodings = 0;
};

class AvatarCompression {
 public:
  static constexpr size_t kTargetBytes = 450000;
  static constexpr int kMaxReencodings = 100;
  static constexpr double kFirstQuality = 0.35;
  static constexpr double kAgainQuality = 0.6;

  // nullopt when the picture cannot be encoded or decoded.
  static std::optional<CompressedAvatar> compress(const Image& picked);
};

}  // namespace selvaro
