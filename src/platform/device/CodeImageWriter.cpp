#include "platform/device/CodeImageWriter.h"

#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <exception>

#include "platform/device/PngCodec.h"
#include "platform/device/ZXingFormat.h"

namespace selvaro {

namespace {

bool isLinear(MetadataObjectType type) { return type != MetadataObjectType::QRCode; }


}  // namespace

bool CodeImageWriter::writePng(const std::string& path, MetadataObjectType type, const std::string& text, int width,
                               int height, std::string* error) {
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  if (width < 0 || height < 0 || width > PngCodec::kMaxSide || height > PngCodec::kMaxSide)
    return fail("bad picture size");
  std::string contents = text;
  if (type == MetadataObjectType::Code39Mod43) {
    auto check = code39Mod43CheckCharacter(text);
    if (!check) return fail("Code 39 holds only 0-9, A-Z and -. $/+%");
    contents += *check;
  }
  // Room for a few pixels per module, so the picture survives being scaled for a screen.
  if (width == 0) width = isLinear(type) ? 400 : 300;
  if (height == 0) height = isLinear(type) ? 150 : 300;

  LuminanceImage image;
  try {
    ZXing::MultiFormatWriter writer(zxingFormat(type));
    if (type == MetadataObjectType::QRCode) writer.setEncoding(ZXing::CharacterSet::UTF8);
    const ZXing::BitMatrix matrix = writer.encode(contents, width, height);
    image.width = matrix.width();
    image.height = matrix.height();
    if (image.width <= 0 || image.height <= 0 || image.width > PngCodec::kMaxSide || image.height > PngCodec::kMaxSide)
      return fail("text too long for one code");
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        image.pixels[static_cast<size_t>(y) * image.width + x] = matrix.get(x, y) ? 0 : 255;
  } catch (const std::exception& e) {
    // The library throws for text a symbology cannot hold (letters in an EAN, a wrong check digit).
    return fail(std::string("cannot encode as ") + metadataObjectTypeName(type) + ": " + e.what());
  }
  return PngCodec::writeLuminance(path, image, error);
}

}  // namespace selvaro
