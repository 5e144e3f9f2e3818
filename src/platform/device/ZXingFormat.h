#pragma once
// The code-reading library's format for each kind of code the app knows; shared by the reader and the writer.

#include <ZXing/BarcodeFormat.h>

#include "platform/device/MetadataObject.h"

namespace selvaro {

// Code 39 mod 43 is Code 39 to the library; the reader checks the check character itself.
inline ZXing::BarcodeFormat zxingFormat(MetadataObjectType type) {
  switch (type) {
    case MetadataObjectType::QRCode:
      return ZXing::BarcodeFormat::QRCode;
    case MetadataObjectType::EAN13:
      return ZXing::BarcodeFormat::EAN13;
    case MetadataObjectType::EAN8:
      return ZXing::BarcodeFormat::EAN8;
    case MetadataObjectType::Code128:
      return ZXing::BarcodeFormat::Code128;
    case MetadataObjectType::Code39:
    case MetadataObjectType::Code39Mod43:
      return ZXing::BarcodeFormat::Code39;
    case MetadataObjectType::Code93:
      return ZXing::BarcodeFormat::Code93;
  }
  return ZXing::BarcodeFormat::None;
}

}  // namespace selvaro
