#include "platform/device/CodeReader.h"

// Texts as UTF-8 std::string rather than std::wstring (the library's own switch for it).
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <exception>

#include "platform/device/PngCodec.h"
#include "platform/device/ZXingFormat.h"
#include "platform/loop/RunLoop.h"

namespace selvaro {

namespace {

struct RawCode {
  ZXing::BarcodeFormat format;
  std::string text;
};


bool has(const std::vector<MetadataObjectType>& types, MetadataObjectType type) {
  for (auto t : types)
    if (t == type) return true;
  return false;
}

ZXing::BarcodeFormats formatsFor(const std::vector<MetadataObjectType>& types) {
  ZXing::BarcodeFormats formats;
  for (auto t : types) formats |= zxingFormat(t);
  return formats;
}

// The reported type of a code for a reader looking for `types`, or nullopt when it looks for none that fits.
// A Code 39 symbol is plain Code 39 where that is wanted; otherwise it counts as mod 43 when its last character
// checks the rest.
std::optional<MetadataObject> classify(const RawCode& code, const std::vector<MetadataObjectType>& types) {
  for (auto t : types) {
    if (zxingFormat(t) != code.format || t == MetadataObjectType::Code39Mod43) continue;
    return MetadataObject{t, code.text};
  }
  if (code.format == ZXing::BarcodeFormat::Code39 && has(types, MetadataObjectType::Code39Mod43) &&
      !code.text.empty()) {
    std::string_view data(code.text);
    auto check = code39Mod43CheckCharacter(data.substr(0, data.size() - 1));
    if (check && *check == data.back()) return MetadataObject{MetadataObjectType::Code39Mod43, code.text};
  }
  return std::nullopt;
}

std::vector<MetadataObject> classifyAll(const std::vector<RawCode>& codes,
                                        const std::vector<MetadataObjectType>& types) {
  std::vector<MetadataObject> out;
  for (const auto& code : codes)
    if (auto object = classify(code, types)) out.push_back(std::move(*object));
  return out;
}

std::optional<std::vector<RawCode>> decode(const std::string& path, ZXing::BarcodeFormats formats, std::string* error) {
  auto image = PngCodec::readLuminance(path, error);
  if (!image) return std::nullopt;
  std::vector<RawCode> out;
  // An empty set means "every format" to the library; to a reader it means none.
  if (formats.empty()) return out;
  try {
    ZXing::ImageView view(image->pixels.data(), image->width, image->height, ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setFormats(formats).setTryHarder(true).setTryRotate(true);
    for (const auto& result : ZXing::ReadBarcodes(view, hints))
      if (result.isValid()) out.push_back({result.format(), result.text()});
  } catch (const std::exception& e) {
    if (error) *error = std::string("cannot read codes: ") + e.what();
    return std::nullopt;
  }
  return out;
}

// Readers alive, in creation order. Main thread only.
std::vector<CodeReader*>& readers() {
  static std::vector<CodeReader*> all;
  return all;
}

bool& cameraFlag() {
  static bool available = true;
  return available;
}

}  // namespace

CodeReader::CodeReader() { readers().push_back(this); }

CodeReader::~CodeReader() { std::erase(readers(), this); }

bool CodeReader::cameraAvailable() { return cameraFlag(); }

void CodeReader::setCameraAvailable(bool available) { cameraFlag() = available; }

void CodeReader::reset() { cameraFlag() = true; }

void CodeReader::startRunning() {
  if (running_) return;
  running_ = true;
  ++session_;
}

void CodeReader::stopRunning() {
  if (!running_) return;
  running_ = false;
  ++session_;
}

size_t CodeReader::runningCount() {
  size_t n = 0;
  for (auto* r : readers())
    if (r->running_) ++n;
  return n;
}

std::optional<std::vector<MetadataObject>> CodeReader::readCodes(const std::string& path,
                                                                 const std::vector<MetadataObjectType>& types,
                                                                 std::string* error) {
  auto codes = decode(path, formatsFor(types), error);
  if (!codes) return std::nullopt;
  return classifyAll(*codes, types);
}

std::optional<std::vector<MetadataObject>> CodeReader::scanImageFile(const std::string& path, std::string* error) {
  auto objects = readCodes(path, types_, error);
  if (objects && cameraAvailable()) deliver(*objects);
  return objects;
}

std::optional<std::vector<MetadataObject>> CodeReader::showImageFileToCamera(const std::string& path,
                                                                             std::string* error) {
  if (!cameraAvailable()) {
    if (error) *error = "no camera";
    return std::nullopt;
  }
  std::vector<CodeReader*> running;
  std::vector<MetadataObjectType> wanted;
  for (auto* r : readers()) {
    if (!r->running_) continue;
    running.push_back(r);
    for (auto t : r->types_)
      if (!has(wanted, t)) wanted.push_back(t);
  }
  // With nobody looking, still say what the picture holds.
  if (running.empty()) wanted = allMetadataObjectTypes();
  auto codes = decode(path, formatsFor(wanted), error);
  if (!codes) return std::nullopt;
  for (auto* r : running) r->deliver(classifyAll(*codes, r->types_));
  return classifyAll(*codes, wanted);
}

void CodeReader::deliver(std::vector<MetadataObject> objects) {
  if (!running_ || objects.empty()) return;
  std::weak_ptr<int> alive = alive_;
  RunLoop::main().post([this, alive, session = session_, objects = std::move(objects)] {
    if (alive.expired() || !running_ || session != session_) return;
    if (auto d = delegate_.lock()) d->captureOutputDidOutputMetadataObjects(*this, objects);
  });
}

}  // namespace selvaro
