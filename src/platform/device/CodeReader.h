#pragma once
// The camera's code reader: a capture session with a metadata output. The app chooses the code types, sets a weak
// delegate and starts it; what the camera sees is a PNG picture shown to it (the shell's scan command, tests).
// Results reach the delegate on the main loop, only while the reader runs. The decoded text is data, never run.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/MetadataObject.h"

namespace selvaro {

class CodeReader;

class CodeReaderDelegate {
 public:
  virtual ~CodeReaderDelegate() = default;
  // The codes in view, in the order they were found; never empty.
  virtual void captureOutputDidOutputMetadataObjects(CodeReader& reader,
                                                     const std::vector<MetadataObject>& metadataObjects) = 0;
};

class CodeReader {
 public:
  CodeReader();
  ~CodeReader();
  CodeReader(const CodeReader&) = delete;
  CodeReader& operator=(const CodeReader&) = delete;

  // Whether the device has a camera the app may use; creating the capture input fails otherwise. Main thread.
  static bool cameraAvailable();
  static void setCameraAvailable(bool available);
  // Harness hook: camera available again.
  static void reset();

  // Main thread, like everything on a reader. No types configured means nothing is ever reported.
  void setMetadataObjectTypes(std::vector<MetadataObjectType> types) { types_ = std::move(types); }
  const std::vector<MetadataObjectType>& metadataObjectTypes() const { return types_; }
  void setDelegate(std::weak_ptr<CodeReaderDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<CodeReaderDelegate> delegate() const { return delegate_.lock(); }

  // Stop also drops results already found but not yet delivered.
  void startRunning();
  void stopRunning();
  bool running() const { return running_; }

  // Shows this reader's camera a PNG picture: the codes of the configured types found in it (possibly none), or
  // nullopt with *error for a file that is no readable PNG. The codes go to the delegate only while running.
  std::optional<std::vector<MetadataObject>> scanImageFile(const std::string& path, std::string* error);

  // Shows the picture to every running reader (the shell's scan command). The codes found, each reader's share
  // delivered to it; nullopt with *error for an unreadable file or when there is no camera.
  static std::optional<std::vector<MetadataObject>> showImageFileToCamera(const std::string& path, std::string* error);
  // Readers now running (main thread).
  static size_t runningCount();

  // The codes of the given types in a PNG picture, without any reader.
  static std::optional<std::vector<MetadataObject>> readCodes(const std::string& path,
                                                              const std::vector<MetadataObjectType>& types,
                                                              std::string* error);

 private:
  void deliver(std::vector<MetadataObject> objects);

  std::vector<MetadataObjectType> types_;
  std::weak_ptr<CodeReaderDelegate> delegate_;
  bool running_ = false;
  uint64_t session_ = 0;  // a result found before the last start or stop is dropped
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace selvaro
