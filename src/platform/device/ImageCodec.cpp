#include "platform/device/ImageCodec.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/foundation/NamedFile.h"

namespace selvaro {

namespace {

std::atomic<unsigned long long> g_jpegEncodings{0};

template <class T>
std::optional<T> fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return std::nullopt;
}

bool sizeAllowed(long long width, long long height) {
  return width > 0 && height > 0 && width <= ImageCodec::kMaxSide && height <= ImageCodec::kMaxSide &&
         width * height <= ImageCodec::kMaxPixels;
}

bool isPng(const std::string& bytes) {
  return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

bool isJpeg(const std::string& bytes) {
  return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

// libpng's simplified interface reports errors in the image's message instead of jumping.
std::optional<Image> decodePng(const std::string& bytes, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
    return fail<Image>(error, std::string("unreadable PNG picture: ") + png.message);
  if (!sizeAllowed(png.width, png.height)) {
    png_image_free(&png);
    return fail<Image>(error, "picture too large");
  }
  Image image;
  bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.channels = alpha ? 4 : 3;
  image.pixels.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
    std::string message = png.message;
    png_image_free(&png);
    return fail<Image>(error, "damaged PNG picture: " + message);
  }
  return image;
}

struct TjHandle {
  tjhandle h;
  explicit TjHandle(tjhandle handle) : h(handle) {}
  ~TjHandle() {
    if (h) tjDestroy(h);
  }
  TjHandle(const TjHandle&) = delete;
  TjHandle& operator=(const TjHandle&) = delete;
  std::string message() const { return h ? tjGetErrorStr2(h) : "out of memory"; }
};

std::optional<Image> decodeJpeg(const std::string& bytes, std::string* error) {
  TjHandle tj(tjInitDecompress());
  if (!tj.h) return fail<Image>(error, "cannot start the JPEG decoder");
  auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  auto size = static_cast<unsigned long>(bytes.size());
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(tj.h, data, size, &width, &height, &subsampling, &colorspace) != 0)
    return fail<Image>(error, "unreadable JPEG picture: " + tj.message());
  if (!sizeAllowed(width, height)) return fail<Image>(error, "picture too large");
  Image image;
  image.width = width;
  image.height = height;
  image.channels = 3;
  image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  if (tjDecompress2(tj.h, data, size, image.pixels.data(), width, 0, height, TJPF_RGB, 0) != 0 &&
      tjGetErrorCode(tj.h) == TJERR_FATAL)
    return fail<Image>(error, "damaged JPEG picture: " + tj.message());
  return image;
}

}  // namespace

std::optional<Image> ImageCodec::decode(const std::string& bytes, std::string* error) {
  if (static_cast<long long>(bytes.size()) > kMaxFileBytes) return fail<Image>(error, "picture file too large");
  if (isPng(bytes)) return decodePng(bytes, error);
  if (isJpeg(bytes)) return decodeJpeg(bytes, error);
  return fail<Image>(error, "not a PNG or JPEG picture");
}

std::optional<Image> ImageCodec::readFile(const std::string& path, std::string* error) {
  std::string why;
  auto bytes = NamedFile::read(path, kMaxFileBytes, &why);
  if (!bytes) return fail<Image>(error, why);
  auto image = decode(*bytes, &why);
  if (!image) return fail<Image>(error, why + " (" + path + ")");
  return image;
}

std::optional<std::string> ImageCodec::jpegRepresentation(const Image& image, double quality, std::string* error) {
  if (!image.valid() || !sizeAllowed(image.width, image.height)) return fail<std::string>(error, "bad picture");
  if (!std::isfinite(quality)) quality = 0;
  // The platform's 0..1 onto the encoder's 1..100.
  int q = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
  q = std::clamp(q, 1, 100);
  TjHandle tj(tjInitCompress());
  if (!tj.h) return fail<std::string>(error, "cannot start the JPEG encoder");
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  int format = image.channels == 4 ? TJPF_RGBA : TJPF_RGB;
  if (tjCompress2(tj.h, image.pixels.data(), image.width, 0, image.height, format, &out, &outSize, TJSAMP_420, q, 0) !=
      0) {
    tjFree(out);
    return fail<std::string>(error, "cannot encode JPEG: " + tj.message());
  }
  std::string bytes(reinterpret_cast<const char*>(out), outSize);
  tjFree(out);
  ++g_jpegEncodings;
  return bytes;
}

std::optional<std::string> ImageCodec::pngRepresentation(const Image& image, std::string* error) {
  if (!image.valid() || !sizeAllowed(image.width, image.height)) return fail<std::string>(error, "bad picture");
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = image.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr))
    return fail<std::string>(error, std::string("cannot encode PNG: ") + png.message);
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), 0, nullptr))
    return fail<std::string>(error, std::string("cannot encode PNG: ") + png.message);
  bytes.resize(size);
  return bytes;
}

unsigned long long ImageCodec::jpegEncodingCount() { return g_jpegEncodings.load(); }

}  // namespace selvaro
