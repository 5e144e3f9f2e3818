#pragma once
// What the camera's code reader reports: the kind of code and the text it holds.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace selvaro {

enum class MetadataObjectType { QRCode, EAN13, EAN8, Code128, Code39, Code39Mod43, Code93 };

struct MetadataObject {
  MetadataObjectType type = MetadataObjectType::QRCode;
  std::string stringValue;  // UTF-8; empty when the code holds no text
  bool operator==(const MetadataObject&) const = default;
};

// Every type the reader can recognise, in a fixed order.
const std::vector<MetadataObjectType>& allMetadataObjectTypes();
// Short names for the shell and logs: "QR", "EAN-13", "EAN-8", "Code128", "Code39", "Code39Mod43", "Code93".
const char* metadataObjectTypeName(MetadataObjectType type);
std::optional<MetadataObjectType> metadataObjectTypeFromName(std::string_view name);  // case-insensitive

// The Code 39 mod 43 check character of `data` (Code 39 characters only), or nullopt for any other character.
std::optional<char> code39Mod43CheckCharacter(std::string_view data);

}  // namespace selvaro
