// Pictures to and from bytes: exact PNG round trips, JPEG size following the quality, and bad input refused.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "../../support/FifoRelease.h"
#include "../foundation/TempDir.h"
#include "platform/device/ImageCodec.h"
#include "platform/foundation/Files.h"

namespace selvaro {
namespace {

// A picture with gradients and noise, so that encoders have detail to keep or drop.
Image sample(int width, int height, int channels, unsigned seed = 7) {
  Image image;
  image.width = width;
  image.height = height;
  image.channels = channels;
  image.pixels.resize(static_cast<size_t>(width) * height * channels);
  unsigned state = seed;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      state = state * 1103515245u + 12345u;
      uint8_t noise = static_cast<uint8_t>((state >> 16) & 0x3F);
      uint8_t* p = &image.pixels[(static_cast<size_t>(y) * width + x) * channels];
      p[0] = static_cast<uint8_t>(x * 255 / width);
      p[1] = static_cast<uint8_t>(y * 255 / height);
      p[2] = static_cast<uint8_t>(128 + noise);
      if (channels == 4) p[3] = static_cast<uint8_t>(255 - noise);
    }
  }
  return image;
}

double meanDifference(const Image& a, const Image& b) {
  double sum = 0;
  size_t n = 0;
  for (int i = 0; i < a.width * a.height; ++i)
    for (int c = 0; c < 3; ++c, ++n)
      sum += std::abs(int(a.pixels[size_t(i) * a.channels + c]) - int(b.pixels[size_t(i) * b.channels + c]));
  return sum / static_cast<double>(n);
}

TEST(ImageCodecTest, PngKeepsEveryPixelAndJpegKeepsThePicture) {
  for (int channels : {3, 4}) {
    SCOPED_TRACE(channels);
    Image original = sample(64, 48, channels);
    std::string error;
    auto png = ImageCodec::pngRepresentation(original, &error);
    ASSERT_TRUE(png) << error;
    auto back = ImageCodec::decode(*png, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, 64);
    EXPECT_EQ(back->height, 48);
    EXPECT_EQ(back->channels, channels);
    EXPECT_EQ(back->pixels, original.pixels);

    auto jpeg = ImageCodec::jpegRepresentation(original, 0.9, &error);
    ASSERT_TRUE(jpeg) << error;
    auto decoded = ImageCodec::decode(*jpeg, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->channels, 3);
    EXPECT_EQ(decoded->width, 64);
    EXPECT_LT(meanDifference(original, *decoded), 12);
  }
}

TEST(ImageCodecTest, JpegSizeFollowsTheQualityAndEveryEncodingIsCounted) {
  Image picture = sample(200, 150, 3);
  auto before = ImageCodec::jpegEncodingCount();
  auto low = ImageCodec::jpegRepresentation(picture, 0.35);
  auto mid = ImageCodec::jpegRepresentation(picture, 0.6);
  auto high = ImageCodec::jpegRepresentation(picture, 1.0);
  ASSERT_TRUE(low && mid && high);
  EXPECT_LT(low->size(), mid->size());
  EXPECT_LT(mid->size(), high->size());
  // Out of range qualities are held to the ends, as the platform does.
  EXPECT_EQ(ImageCodec::jpegRepresentation(picture, 7.0)->size(), high->size());
  EXPECT_EQ(ImageCodec::jpegRepresentation(picture, -1)->size(), ImageCodec::jpegRepresentation(picture, 0)->size());
  EXPECT_TRUE(ImageCodec::jpegRepresentation(picture, std::nan("")));
  EXPECT_EQ(ImageCodec::jpegEncodingCount() - before, 7u);
}

TEST(ImageCodecTest, WhatIsNoSanePictureIsRefusedWithAMessage) {
  Image good = sample(8, 8, 3);
  std::string png = *ImageCodec::pngRepresentation(good);
  std::string jpeg = *ImageCodec::jpegRepresentation(good, 0.5);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case kCases[] = {
      {"nothing", ""},
      {"a text", "not a picture at all"},
      {"a PNG cut short", png.substr(0, 30)},
      {"a PNG signature and junk", png.substr(0, 8) + std::string(100, 'x')},
      {"a JPEG start and junk", std::string("\xFF\xD8\xFF", 3) + std::string(50, '\x01')},
      {"a JPEG cut inside its header", jpeg.substr(0, 20)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(ImageCodec::decode(c.bytes, &error));
    EXPECT_FALSE(error.empty());
  }

  Image twoChannels = good;
  twoChannels.channels = 2;
  Image shortPixels = good;
  shortPixels.pixels.pop_back();
  Image huge;
  huge.width = ImageCodec::kMaxSide + 1;
  huge.height = 1;
  huge.pixels.resize(static_cast<size_t>(huge.width) * 3);
  for (const Image* bad : {&twoChannels, &shortPixels, &huge}) {
    std::string error;
    EXPECT_FALSE(ImageCodec::jpegRepresentation(*bad, 0.5, &error));
    EXPECT_FALSE(ImageCodec::pngRepresentation(*bad, &error));
    EXPECT_EQ(error, "bad picture");
  }
}

TEST(ImageCodecTest, ReadingAFileOnlyReadsIt) {
  TempDir dir;
  std::string path = dir / "photo.jpg";
  std::string jpeg = *ImageCodec::jpegRepresentation(sample(40, 30, 3), 0.8);
  ASSERT_TRUE(Files::writeAtomic(path, jpeg, 0400));
  std::string error;
  auto image = ImageCodec::readFile(path, &error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->width, 40);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0400u);
  EXPECT_EQ(*Files::read(path), jpeg);

  EXPECT_FALSE(ImageCodec::readFile(dir / "missing.png", &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
  ASSERT_TRUE(Files::writeAtomic(dir / "note.png", "hello"));
  EXPECT_FALSE(ImageCodec::readFile(dir / "note.png", &error));
  EXPECT_NE(error.find("note.png"), std::string::npos);
}

// A picture file that is no regular file, or too large, is refused at once: nothing waits for a FIFO's writer, reads
// a device without end, or takes the memory of a huge sparse file.
TEST(ImageCodecTest, OnlyARegularFileWithinTheLimitIsRead) {
  TempDir dir;
  const std::string fifo = dir / "pipe.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string sparse = dir / "sparse.png";
  const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 1536LL * 1024 * 1024), 0);
  ::close(fd);
  ASSERT_TRUE(Files::ensureDir(dir / "folder.png"));
  struct Case {
    std::string path;
    std::string error;
  };
  const Case kCases[] = {
      {fifo, "not a file: " + fifo},
      {"/dev/zero", "not a file: /dev/zero"},
      {dir / "folder.png", "not a file: " + dir / "folder.png"},
      {sparse, "file too large: " + sparse + " (over 64 MB)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    FifoRelease release(fifo);
    std::string error;
    EXPECT_FALSE(ImageCodec::readFile(c.path, &error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace selvaro
