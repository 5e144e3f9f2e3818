/*
 * Shrinks a picked picture by JPEG round trips until its data fits the upload bound or the
 * re-encoding cap is reached. Each pass decodes the last data and encodes it again, and any failed
 * encode or decode abandons the whole result.
 */
#include "trips/list/AvatarCompression.h"

#include <memory>

#include "platform/device/ImageCodec.h"

namespace selvaro {

std::optional<CompressedAvatar> AvatarCompression::compress(const Image& picked) {
  auto jpeg = ImageCodec::jpegRepresentation(picked, kFirstQuality);
  if (!jpeg) return std::nullopt;
  CompressedAvatar out;
  while (jpeg->size() > kTargetBytes && out.reencodings < kMaxReencodings) {
    auto decoded = ImageCodec::decode(*jpeg);
    if (!decoded) return std::nullopt;
    jpeg = ImageCodec::jpegRepresentation(*decoded, kAgainQuality);
    if (!jpeg) return std::nullopt;
    ++out.reencodings;
  }
  auto last = ImageCodec::decode(*jpeg);
  if (!last) return std::nullopt;
  out.image = std::make_shared<const Image>(std::move(*last));
  out.jpeg = std::move(*jpeg);
  return out;
}

}  // namespace selvaro
