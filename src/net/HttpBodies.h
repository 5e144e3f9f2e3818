#pragma once
// Request bodies and reply checks shared by every caller of the transport.

#include <string>
#include <utility>
#include <vector>

#include "net/HttpTransport.h"

namespace selvaro {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// application/x-www-form-urlencoded, UTF-8, fields in the given order.
std::string formEncode(const FormFields& fields);
// The reverse, for servers and tests: '+' reads as a space, a field without '=' has an empty value.
FormFields formDecode(const std::string& body);
std::string percentEncode(const std::string& text);  // RFC 3986 unreserved characters stay as they are
std::string percentDecode(const std::string& text);

// Each with the app's time-out, requestTimeoutSeconds().
HttpRequest makeFormPost(const std::string& url, const FormFields& fields);
HttpRequest makeJsonPost(const std::string& url, const std::string& jsonText);
HttpRequest makeMultipartPost(const std::string& url, std::vector<MultipartPart> parts);
HttpRequest makeGet(const std::string& url);

// "Text/HTML; charset=utf-8" -> "text/html": media type without parameters, lower case, trimmed.
std::string mediaType(const std::string& contentType);
bool contentTypeAccepted(const std::string& contentType, const std::vector<std::string>& accepted);

}  // namespace selvaro
