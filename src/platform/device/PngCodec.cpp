#include "platform/device/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/foundation/NamedFile.h"

namespace selvaro {

namespace {

// libpng reports errors by longjmp. Everything that may jump runs in the small functions below, which hold no
// object with a destructor and change no local after setjmp; C++ objects live in their callers.
struct PngContext {
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  size_t rowBytes = 0;
  int channels = 0;
  char message[160] = {0};
};

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
  if (auto* ctx = static_cast<PngContext*>(png_get_error_ptr(png)))
    std::snprintf(ctx->message, sizeof ctx->message, "%s", message ? message : "unknown error");
  png_longjmp(png, 1);
}

// A damaged ancillary chunk does not stop the picture from being read.
void onPngWarning(png_structp, png_const_charp) {}

std::string failure(const std::string& what, const PngContext& ctx) {
  std::string out = what;
  if (ctx.message[0] != '\0') out += std::string(": ") + ctx.message;
  return out;
}

// The file's bytes as libpng reads them, after the signature.
struct MemoryInput {
  const char* data;
  size_t size;
  size_t at;
};

void readFromMemory(png_structp png, png_bytep out, size_t length) {
  auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
  if (length > input->size - input->at) png_error(png, "file ends early");
  std::memcpy(out, input->data + input->at, length);
  input->at += length;
}

// Reads the header and asks libpng for 8-bit grey plus alpha whatever the file holds.
bool readHeader(PngContext& ctx, MemoryInput& input) {
  if (setjmp(png_jmpbuf(ctx.png))) return false;
  png_set_read_fn(ctx.png, &input, readFromMemory);
  png_set_sig_bytes(ctx.png, 8);
  png_set_user_limits(ctx.png, PngCodec::kMaxSide, PngCodec::kMaxSide);
  png_set_chunk_cache_max(ctx.png, 128);
  png_set_chunk_malloc_max(ctx.png, 8 * 1024 * 1024);
  png_read_info(ctx.png, ctx.info);
  ctx.width = png_get_image_width(ctx.png, ctx.info);
  ctx.height = png_get_image_height(ctx.png, ctx.info);
  if (static_cast<long long>(ctx.width) * ctx.height > PngCodec::kMaxPixels) png_error(ctx.png, "picture too large");

  const int colorType = png_get_color_type(ctx.png, ctx.info);
  const int depth = png_get_bit_depth(ctx.png, ctx.info);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(ctx.png);
  if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(ctx.png);
  if (png_get_valid(ctx.png, ctx.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(ctx.png);
  if (depth == 16) png_set_strip_16(ctx.png);
  if (colorType == PNG_COLOR_TYPE_PALETTE || (colorType & PNG_COLOR_MASK_COLOR))
    png_set_rgb_to_gray_fixed(ctx.png, 1, -1, -1);
  png_set_add_alpha(ctx.png, 0xff, PNG_FILLER_AFTER);  // only where the picture has no alpha of its own
  png_set_interlace_handling(ctx.png);
  png_read_update_info(ctx.png, ctx.info);
  ctx.rowBytes = png_get_rowbytes(ctx.png, ctx.info);
  ctx.channels = png_get_channels(ctx.png, ctx.info);
  return true;
}

bool readRows(PngContext& ctx, png_bytepp rows) {
  if (setjmp(png_jmpbuf(ctx.png))) return false;
  png_read_image(ctx.png, rows);
  png_read_end(ctx.png, nullptr);
  return true;
}

bool writeAll(PngContext& ctx, FILE* file, png_bytepp rows) {
  if (setjmp(png_jmpbuf(ctx.png))) return false;
  png_init_io(ctx.png, file);
  png_set_IHDR(ctx.png, ctx.info, ctx.width, ctx.height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(ctx.png, ctx.info);
  png_write_image(ctx.png, rows);
  png_write_end(ctx.png, nullptr);
  return true;
}

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};

}  // namespace

std::optional<LuminanceImage> PngCodec::readLuminance(const std::string& path, std::string* error) {
  auto fail = [&](std::string message) -> std::optional<LuminanceImage> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  auto bytes = NamedFile::read(path, kMaxFileBytes, error);
  if (!bytes) return std::nullopt;
  if (bytes->size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes->data()), 0, 8) != 0)
    return fail("not a PNG picture: " + path);

  PngContext ctx;
  ctx.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, onPngError, onPngWarning);
  if (ctx.png) ctx.info = png_create_info_struct(ctx.png);
  if (!ctx.png || !ctx.info) {
    png_destroy_read_struct(&ctx.png, &ctx.info, nullptr);
    return fail("out of memory reading " + path);
  }
  struct Destroy {
    PngContext& ctx;
    ~Destroy() { png_destroy_read_struct(&ctx.png, &ctx.info, nullptr); }
  } destroy{ctx};

  MemoryInput input{bytes->data(), bytes->size(), 8};
  if (!readHeader(ctx, input)) return fail(failure("unreadable PNG picture " + path, ctx));
  if (ctx.channels != 2 || ctx.rowBytes != static_cast<size_t>(ctx.width) * 2)
    return fail("unsupported PNG layout: " + path);

  std::vector<png_byte> greyAlpha(ctx.rowBytes * ctx.height);
  std::vector<png_bytep> rows(ctx.height);
  for (png_uint_32 y = 0; y < ctx.height; ++y) rows[y] = greyAlpha.data() + y * ctx.rowBytes;
  if (!readRows(ctx, rows.data())) return fail(failure("damaged PNG picture " + path, ctx));

  LuminanceImage image;
  image.width = static_cast<int>(ctx.width);
  image.height = static_cast<int>(ctx.height);
  image.pixels.resize(static_cast<size_t>(ctx.width) * ctx.height);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const unsigned grey = greyAlpha[2 * i];
    const unsigned alpha = greyAlpha[2 * i + 1];
    // Over white paper, as the picture would be shown on a screen.
    image.pixels[i] = static_cast<uint8_t>((grey * alpha + 255 * (255 - alpha) + 127) / 255);
  }
  return image;
}

bool PngCodec::writeLuminance(const std::string& path, const LuminanceImage& image, std::string* error) {
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  if (image.width <= 0 || image.height <= 0 || image.width > kMaxSide || image.height > kMaxSide ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height)
    return fail("bad picture size");

  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return fail("cannot write " + path);

  PngContext ctx;
  ctx.width = static_cast<png_uint_32>(image.width);
  ctx.height = static_cast<png_uint_32>(image.height);
  ctx.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &ctx, onPngError, onPngWarning);
  if (ctx.png) ctx.info = png_create_info_struct(ctx.png);
  std::vector<png_bytep> rows(ctx.height);
  // libpng reads through the row pointers only; its interface is not const-correct.
  auto* pixels = const_cast<png_byte*>(image.pixels.data());
  for (png_uint_32 y = 0; y < ctx.height; ++y) rows[y] = pixels + static_cast<size_t>(y) * ctx.width;
  bool written = ctx.png && ctx.info && writeAll(ctx, file.get(), rows.data());
  png_destroy_write_struct(&ctx.png, &ctx.info);
  written = std::fclose(file.release()) == 0 && written;
  if (!written) {
    std::remove(path.c_str());
    return fail(failure("cannot write PNG picture " + path, ctx));
  }
  return true;
}

}  // namespace selvaro
