// The camera code reader stand-in: pictures written at run time are read back with the right type and text,
// broken files fail cleanly, and results reach the delegate only as the platform would deliver them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <ostream>

#include "../foundation/TempDir.h"
#include "platform/device/CodeImageWriter.h"
#include "platform/device/CodeReader.h"
#include "platform/device/PngCodec.h"
#include "platform/loop/RunLoop.h"

namespace selvaro {

void PrintTo(const MetadataObject& o, std::ostream* os) {
  *os << metadataObjectTypeName(o.type) << " \"" << o.stringValue << "\"";
}

namespace {

using Type = MetadataObjectType;

class RecordingDelegate : public CodeReaderDelegate {
 public:
  void captureOutputDidOutputMetadataObjects(CodeReader& reader, const std::vector<MetadataObject>& objects) override {
    readers.push_back(&reader);
    deliveries.push_back(objects);
  }
  std::vector<CodeReader*> readers;
  std::vector<std::vector<MetadataObject>> deliveries;
};

void writeBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A PNG that is only a signature and a header chunk with a correct CRC, announcing the given size.
std::string pngHeaderOnly(uint32_t width, uint32_t height) {
  auto be32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  std::string chunk = "IHDR" + be32(width) + be32(height) + std::string("\x08\x00\x00\x00\x00", 5);
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()));
  return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + chunk + be32(static_cast<uint32_t>(crc));
}

class CodeReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunLoop::resetMain(std::make_shared<ManualClock>());
    CodeReader::reset();
  }
  void TearDown() override {
    CodeReader::reset();
    RunLoop::resetMain(std::make_shared<ManualClock>());
  }

  std::string writeCode(const std::string& name, Type type, const std::string& text) {
    std::string path = dir_ / name, error;
    EXPECT_TRUE(CodeImageWriter::writePng(path, type, text, 0, 0, &error)) << error;
    return path;
  }

  // A QR code holding an address beside an EAN-13, as when two codes are in view at once.
  std::string writeQrBesideEan(const std::string& url, const std::string& ean) {
    std::string error;
    auto qr = PngCodec::readLuminance(writeCode("qr-part.png", Type::QRCode, url), &error);
    auto bar = PngCodec::readLuminance(writeCode("ean-part.png", Type::EAN13, ean), &error);
    EXPECT_TRUE(qr && bar) << error;
    LuminanceImage both;
    both.width = qr->width + bar->width;
    both.height = std::max(qr->height, bar->height);
    both.pixels.assign(static_cast<size_t>(both.width) * both.height, 255);
    auto paste = [&both](const LuminanceImage& part, int left) {
      for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x)
          both.pixels[static_cast<size_t>(y) * both.width + left + x] = part.pixels[y * part.width + x];
    };
    paste(*qr, 0);
    paste(*bar, qr->width);
    std::string path = dir_ / "two-codes.png";
    EXPECT_TRUE(PngCodec::writeLuminance(path, both, &error)) << error;
    return path;
  }

  TempDir dir_;
};

TEST_F(CodeReaderTest, WrittenCodesReadBackWithTheirTypeAndText) {
  struct Case {
    Type type;
    std::string text;
    std::string expected;
  };
  const Case kCases[] = {
      {Type::QRCode, "http://127.0.0.1:8610/product/1002?from=scan&a=b",
       "http://127.0.0.1:8610/product/1002?from=scan&a=b"},
      {Type::QRCode, "扫描结果 青枞旅行", "扫描结果 青枞旅行"},
      // Twelve digits get their check digit; the full thirteen stay as they are.
      {Type::EAN13, "690123456789", "6901234567892"},
      {Type::EAN13, "4901234567894", "4901234567894"},
      {Type::EAN8, "9638507", "96385074"},
      {Type::Code128, "SLV-2024/abc", "SLV-2024/abc"},
      {Type::Code39, "SELVARO 42", "SELVARO 42"},
      {Type::Code39Mod43, "CODE39", "CODE39W"},
      {Type::Code93, "TRIP-7", "TRIP-7"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(metadataObjectTypeName(c.type)) + " " + c.text);
    std::string path = writeCode("code.png", c.type, c.text), error;
    auto objects = CodeReader::readCodes(path, {c.type}, &error);
    ASSERT_TRUE(objects) << error;
    EXPECT_EQ(*objects, (std::vector<MetadataObject>{{c.type, c.expected}}));
  }
}

TEST_F(CodeReaderTest, TextThatDoesNotFitTheTypeIsRefusedAndWritesNothing) {
  struct Case {
    Type type;
    const char* text;
  };
  const Case kCases[] = {
      {Type::EAN13, "69012345678"},    // too short
      {Type::EAN13, "6901234567890"},  // wrong check digit
      {Type::EAN13, "69012345678A"},
      {Type::Code39Mod43, "lower case"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    std::string path = dir_ / "refused.png", error;
    EXPECT_FALSE(CodeImageWriter::writePng(path, c.type, c.text, 0, 0, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

TEST_F(CodeReaderTest, FilesThatAreNoWholePngFailWithAMessage) {
  const std::string good = readBytes(writeCode("good.png", Type::QRCode, "http://a.test/"));
  ASSERT_GT(good.size(), 100u);
  std::string corrupt = good;
  corrupt[corrupt.size() / 2] ^= 0x55;  // inside the picture data: its CRC no longer matches
  std::filesystem::create_directory(dir_ / "folder.png");
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // nullopt: no such file (or the folder made above)
  };
  const Case kCases[] = {
      {"missing.png", std::nullopt},
      {"folder.png", std::nullopt},
      {"empty.png", ""},
      {"text.png", "http://a.test/ is not a picture\n"},
      {"jpeg.png", std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11)},
      {"signature-only.png", good.substr(0, 8)},
      {"cut-header.png", good.substr(0, 20)},
      {"cut-data.png", good.substr(0, good.size() / 2)},
      {"no-end.png", good.substr(0, good.size() - 12)},
      {"corrupt.png", corrupt},
      {"too-wide.png", pngHeaderOnly(9000, 10)},
      {"too-many-pixels.png", pngHeaderOnly(6000, 6000)},
      {"zero-size.png", pngHeaderOnly(0, 10)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_ / c.name;
    if (c.bytes) writeBytes(path, *c.bytes);
    std::string error;
    EXPECT_FALSE(CodeReader::readCodes(path, allMetadataObjectTypes(), &error));
    EXPECT_FALSE(error.empty());
    CodeReader reader;
    auto delegate = std::make_shared<RecordingDelegate>();
    reader.setDelegate(delegate);
    reader.setMetadataObjectTypes(allMetadataObjectTypes());
    reader.startRunning();
    EXPECT_FALSE(reader.scanImageFile(path, &error));
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(delegate->deliveries.empty());
  }
}

TEST_F(CodeReaderTest, OnlyRegularFilesAreOpenedAndNothingWaitsForAWriter) {
  const std::string fifo = dir_ / "pipe.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink(fifo, dir_ / "link-to-pipe.png");
  const std::string good = writeCode("good.png", Type::QRCode, "http://a.test/");
  std::filesystem::create_symlink(good, dir_ / "link-to-good.png");
  struct Case {
    std::string path;
    bool readable;
  };
  const Case kCases[] = {
      {fifo, false},
      {dir_ / "link-to-pipe.png", false},
      {"/dev/zero", false},
      {dir_ / "link-to-good.png", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    auto read = std::async(std::launch::async, [path = c.path] {
      std::string error;
      auto codes = CodeReader::readCodes(path, allMetadataObjectTypes(), &error);
      return std::make_pair(codes.has_value(), error);
    });
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // Release a reader stuck in the open, so that the failure is reported instead of hanging the run.
      const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
      ADD_FAILURE() << "the read waited for a writer";
    }
    auto [ok, error] = read.get();
    EXPECT_EQ(ok, c.readable) << error;
    if (!c.readable) {
      EXPECT_EQ(error, "not a file: " + c.path);
    }
  }
}

TEST_F(CodeReaderTest, ColourAndTransparencyAreSeenAsOnWhitePaper) {
  std::string error;
  auto grey = PngCodec::readLuminance(writeCode("qr.png", Type::QRCode, "http://a.test/alpha"), &error);
  ASSERT_TRUE(grey) << error;
  // Dark blue modules on a fully transparent black background: read without the alpha, all would be dark.
  std::vector<png_byte> rgba;
  for (uint8_t lum : grey->pixels) {
    const bool dark = lum < 128;
    rgba.insert(rgba.end(), {0, 0, static_cast<png_byte>(dark ? 120 : 0), static_cast<png_byte>(dark ? 255 : 0)});
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = grey->width;
  image.height = grey->height;
  image.format = PNG_FORMAT_RGBA;
  const std::string path = dir_ / "rgba.png";
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr));
  auto objects = CodeReader::readCodes(path, {Type::QRCode}, &error);
  ASSERT_TRUE(objects) << error;
  EXPECT_EQ(*objects, (std::vector<MetadataObject>{{Type::QRCode, "http://a.test/alpha"}}));
}

TEST_F(CodeReaderTest, OnlyTheConfiguredTypesAreReported) {
  const std::string ean = writeCode("ean.png", Type::EAN13, "690123456789");
  const std::string code39 = writeCode("c39.png", Type::Code39, "CODE39");
  const std::string code39WithCheck = writeCode("c39m43.png", Type::Code39Mod43, "CODE39");
  struct Case {
    const char* what;
    std::string path;
    std::vector<Type> types;
    std::vector<MetadataObject> expected;
  };
  const Case kCases[] = {
      {"EAN to a QR-only reader", ean, {Type::QRCode}, {}},
      {"EAN to a reader of EAN-8", ean, {Type::EAN8, Type::Code128}, {}},
      {"nothing configured", ean, {}, {}},
      {"EAN among others", ean, {Type::QRCode, Type::EAN13}, {{Type::EAN13, "6901234567892"}}},
      // Plain Code 39 wins where both are wanted; mod 43 alone needs a good check character.
      {"checked Code 39, both wanted", code39WithCheck, {Type::Code39Mod43, Type::Code39}, {{Type::Code39, "CODE39W"}}},
      {"checked Code 39, mod 43 wanted", code39WithCheck, {Type::Code39Mod43}, {{Type::Code39Mod43, "CODE39W"}}},
      {"unchecked Code 39, mod 43 wanted", code39, {Type::Code39Mod43}, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto objects = CodeReader::readCodes(c.path, c.types, &error);
    ASSERT_TRUE(objects) << error;
    EXPECT_EQ(*objects, c.expected);
  }
}

TEST_F(CodeReaderTest, DeliversOnTheMainLoopOnlyWhileRunning) {
  const std::string qr = writeCode("qr.png", Type::QRCode, "http://a.test/run");
  const std::vector<MetadataObject> expected{{Type::QRCode, "http://a.test/run"}};
  auto& loop = RunLoop::main();
  auto delegate = std::make_shared<RecordingDelegate>();
  CodeReader reader;
  reader.setDelegate(delegate);
  reader.setMetadataObjectTypes({Type::QRCode, Type::EAN13});
  std::string error;

  // Not started: the picture is read, nobody hears of it.
  ASSERT_EQ(reader.scanImageFile(qr, &error), expected) << error;
  loop.runUntilIdle();
  EXPECT_TRUE(delegate->deliveries.empty());

  // Running: delivered later, on the loop, with the reader.
  reader.startRunning();
  ASSERT_TRUE(reader.scanImageFile(qr, &error));
  EXPECT_TRUE(delegate->deliveries.empty());
  loop.runUntilIdle();
  ASSERT_EQ(delegate->deliveries.size(), 1u);
  EXPECT_EQ(delegate->deliveries[0], expected);
  ASSERT_EQ(delegate->readers.size(), 1u);
  EXPECT_EQ(delegate->readers[0], &reader);

  // Stopped before the loop turns, even if started again: the old sighting is gone.
  ASSERT_TRUE(reader.scanImageFile(qr, &error));
  reader.stopRunning();
  loop.runUntilIdle();
  ASSERT_TRUE(reader.scanImageFile(qr, &error));
  reader.stopRunning();
  reader.startRunning();
  loop.runUntilIdle();
  EXPECT_EQ(delegate->deliveries.size(), 1u);

  // A picture without a wanted code delivers nothing, not an empty list.
  ASSERT_EQ(reader.scanImageFile(writeCode("c128.png", Type::Code128, "X1"), &error), std::vector<MetadataObject>{});
  loop.runUntilIdle();
  EXPECT_EQ(delegate->deliveries.size(), 1u);

  // No camera: nothing seen.
  CodeReader::setCameraAvailable(false);
  ASSERT_TRUE(reader.scanImageFile(qr, &error));
  loop.runUntilIdle();
  EXPECT_EQ(delegate->deliveries.size(), 1u);
}

TEST_F(CodeReaderTest, AGoneReaderOrDelegateReceivesNothing) {
  const std::string qr = writeCode("qr.png", Type::QRCode, "http://a.test/gone");
  std::string error;
  auto delegate = std::make_shared<RecordingDelegate>();
  {
    CodeReader reader;
    reader.setDelegate(delegate);
    reader.setMetadataObjectTypes({Type::QRCode});
    reader.startRunning();
    ASSERT_TRUE(reader.scanImageFile(qr, &error));
  }
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(delegate->deliveries.empty());

  CodeReader reader;
  reader.setDelegate(delegate);
  reader.setMetadataObjectTypes({Type::QRCode});
  reader.startRunning();
  ASSERT_TRUE(reader.scanImageFile(qr, &error));
  std::weak_ptr<RecordingDelegate> watch = delegate;
  delegate.reset();
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(watch.expired());
}

TEST_F(CodeReaderTest, ThePictureShownToTheCameraReachesEveryRunningReaderForItsOwnTypes) {
  const std::string path = writeQrBesideEan("http://a.test/two", "690123456789");
  const MetadataObject qr{Type::QRCode, "http://a.test/two"};
  const MetadataObject ean{Type::EAN13, "6901234567892"};
  auto qrDelegate = std::make_shared<RecordingDelegate>();
  auto eanDelegate = std::make_shared<RecordingDelegate>();
  auto idleDelegate = std::make_shared<RecordingDelegate>();
  CodeReader qrReader, eanReader, idleReader;
  qrReader.setDelegate(qrDelegate);
  qrReader.setMetadataObjectTypes({Type::QRCode});
  eanReader.setDelegate(eanDelegate);
  eanReader.setMetadataObjectTypes({Type::EAN13, Type::EAN8});
  idleReader.setDelegate(idleDelegate);
  idleReader.setMetadataObjectTypes(allMetadataObjectTypes());
  qrReader.startRunning();
  eanReader.startRunning();
  EXPECT_EQ(CodeReader::runningCount(), 2u);

  std::string error;
  auto seen = CodeReader::showImageFileToCamera(path, &error);
  ASSERT_TRUE(seen) << error;
  ASSERT_EQ(seen->size(), 2u);
  EXPECT_NE(std::find(seen->begin(), seen->end(), qr), seen->end());
  EXPECT_NE(std::find(seen->begin(), seen->end(), ean), seen->end());
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(qrDelegate->deliveries, (std::vector<std::vector<MetadataObject>>{{qr}}));
  EXPECT_EQ(eanDelegate->deliveries, (std::vector<std::vector<MetadataObject>>{{ean}}));
  EXPECT_TRUE(idleDelegate->deliveries.empty());

  // With nobody running the picture is still read for the person who showed it.
  qrReader.stopRunning();
  eanReader.stopRunning();
  seen = CodeReader::showImageFileToCamera(path, &error);
  ASSERT_TRUE(seen) << error;
  EXPECT_EQ(seen->size(), 2u);

  CodeReader::setCameraAvailable(false);
  EXPECT_FALSE(CodeReader::showImageFileToCamera(path, &error));
  EXPECT_EQ(error, "no camera");
  EXPECT_FALSE(CodeReader::showImageFileToCamera(dir_ / "missing.png", &error));
}

}  // namespace
}  // namespace selvaro
