#include "platform/device/MetadataObject.h"

#include <cctype>
#include <cstring>

namespace selvaro {

namespace {

struct TypeName {
  MetadataObjectType type;
  const char* name;
};

constexpr TypeName kNames[] = {
    {MetadataObjectType::QRCode, "QR"},     {MetadataObjectType::EAN13, "EAN-13"},
    {MetadataObjectType::EAN8, "EAN-8"},    {MetadataObjectType::Code128, "Code128"},
    {MetadataObjectType::Code39, "Code39"}, {MetadataObjectType::Code39Mod43, "Code39Mod43"},
    {MetadataObjectType::Code93, "Code93"},
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

const std::vector<MetadataObjectType>& allMetadataObjectTypes() {
  static const std::vector<MetadataObjectType> types = [] {
    std::vector<MetadataObjectType> out;
    for (const auto& n : kNames) out.push_back(n.type);
    return out;
  }();
  return types;
}

const char* metadataObjectTypeName(MetadataObjectType type) {
  for (const auto& n : kNames)
    if (n.type == type) return n.name;
  return "?";
}

std::optional<MetadataObjectType> metadataObjectTypeFromName(std::string_view name) {
  for (const auto& n : kNames)
    if (equalsIgnoringCase(name, n.name)) return n.type;
  return std::nullopt;
}

std::optional<char> code39Mod43CheckCharacter(std::string_view data) {
  static const char* kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
  int sum = 0;
  for (char c : data) {
    const char* at = c != '\0' ? std::strchr(kAlphabet, c) : nullptr;
    if (at == nullptr) return std::nullopt;
    sum += static_cast<int>(at - kAlphabet);
  }
  return kAlphabet[sum % 43];
}

}  // namespace selvaro
