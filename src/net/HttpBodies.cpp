/*
 * Builds the request bodies the transport sends and checks the content types of replies.
 * Percent-encoding keeps only the RFC 3986 unreserved bytes and writes every other byte as
 * upper-case %XX. formEncode joins the encoded pairs with '=' and '&', and formDecode splits them
 * back, reading '+' as a space before it decodes. Each make* builder sets the method, the URL and
 * the time-out from requestTimeoutSeconds(). mediaType reduces a header to its bare lower-case
 * type so that contentTypeAccepted can compare it with each accepted entry.
 */
#include "net/HttpBodies.h"

#include <algorithm>

namespace selvaro {

namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Returns -1 for any non-hex character, so percentDecode copies that '%' as literal text.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Changes only ASCII letters and, unlike std::tolower, does not depend on the locale.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string percentEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // At worst every byte becomes three characters, so this one reservation covers the whole output.
  out.reserve(text.size() * 3);
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (isUnreserved(c)) {
      out += ch;
    } else {
      out += '%';
      // A space (0x20) becomes "%20". Bytes are read as unsigned, so 0xC3 gives "%C3" and never a
      // negative index.
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string percentDecode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A '%' needs two characters after it, so a trailing "%4" is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hexValue(text[i + 1]);
      int lo = hexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>((hi << 4) | lo);
        i += 2;
        continue;
      }
    }
    // A stray '%' stays as it is rather than failing the whole text.
    out += text[i];
  }
  return out;
}

std::string formEncode(const FormFields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    out += percentEncode(name);
    out += '=';
    out += percentEncode(value);
  }
  return out;
}

FormFields formDecode(const std::string& body) {
  FormFields fields;
  size_t start = 0;
  // Uses <= so that the text after the last '&' is still read; an empty pair from "&&" or a
  // trailing '&' is skipped.
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    std::string pair = body.substr(start, end - start);
    if (!pair.empty()) {
      // The '+' is replaced before percent-decoding, so "a+b" reads as "a b" while "%2B" still
      // decodes to a literal '+'.
      std::replace(pair.begin(), pair.end(), '+', ' ');
      // Splits at the first '=' only, so "k=a=b" gives the value "a=b".
      size_t eq = pair.find('=');
      if (eq == std::string::npos) {
        fields.emplace_back(percentDecode(pair), "");
      } else {
        fields.emplace_back(percentDecode(pair.substr(0, eq)), percentDecode(pair.substr(eq + 1)));
      }
    }
    start = end + 1;
  }
  return fields;
}

HttpRequest makeGet(const std::string& url) {
  HttpRequest request;
  request.timeoutSeconds = requestTimeoutSeconds();
  request.method = "GET";
  request.url = url;
  return request;
}

HttpRequest makeFormPost(const std::string& url, const FormFields& fields) {
  HttpRequest request;
  request.timeoutSeconds = requestTimeoutSeconds();
  request.method = "POST";
  request.url = url;
  request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
  request.body = formEncode(fields);
  return request;
}

HttpRequest makeJsonPost(const std::string& url, const std::string& jsonText) {
  HttpRequest request;
  request.timeoutSeconds = requestTimeoutSeconds();
  request.method = "POST";
  request.url = url;
  request.headers.emplace_back("Content-Type", "application/json");
  request.body = jsonText;
  return request;
}

HttpRequest makeMultipartPost(const std::string& url, std::vector<MultipartPart> parts) {
  // No Content-Type header here: the transport writes it with the boundary it chooses.
  HttpRequest request;
  request.timeoutSeconds = requestTimeoutSeconds();
  request.method = "POST";
  request.url = url;
  request.parts = std::move(parts);
  return request;
}

std::string mediaType(const std::string& contentType) {
  // With no ';' the find returns npos, and substr(0, npos) keeps the whole header.
  std::string type = contentType.substr(0, contentType.find(';'));
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t first = 0;
  while (first < type.size() && isSpace(type[first])) ++first;
  size_t last = type.size();
  while (last > first && isSpace(type[last - 1])) --last;
  type = type.substr(first, last - first);
  std::transform(type.begin(), type.end(), type.begin(), asciiLower);
  return type;
}

bool contentTypeAccepted(const std::string& contentType, const std::vector<std::string>& accepted) {
  std::string type = mediaType(contentType);
  // An empty or blank header is never accepted.
  if (type.empty()) return false;
  // Accepted entries are normalised the same way, so "Application/JSON; charset=utf-8" in the list
  // matches "application/json".
  return std::any_of(accepted.begin(), accepted.end(), [&](const std::string& a) { return mediaType(a) == type; });
}

}  // namespace selvaro
