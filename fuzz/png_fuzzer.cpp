// Outside bytes as a picture handed to the code scanner: PNG decoding to luminance, then the code reader.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/device/CodeReader.h"
#include "platform/device/MetadataObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace selvaro;
  static const std::string path = "/tmp/selvaro-fuzz-png-" + std::to_string(getpid()) + ".png";
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return 0;
  size_t off = 0;
  while (off < size) {
    ssize_t n = write(fd, data + off, size - off);
    if (n <= 0) break;
    off += static_cast<size_t>(n);
  }
  close(fd);
  std::string error;
  (void)CodeReader::readCodes(path, {MetadataObjectType::QRCode, MetadataObjectType::EAN13}, &error);
  return 0;
}
