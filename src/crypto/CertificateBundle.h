#pragma once
// A CA file's text checked before a TLS client is given it: the client takes a file that holds no certificate, or one
// broken partway, and then fails every exchange with nothing but its network message.

#include <string>
#include <string_view>

namespace selvaro {

// "" when the PEM text is one or more certificates, each of which may be preceded by lines of explanation as in the
// usual bundles; else why not: "holds no certificate" or "stops being a certificate at line 31".
std::string certificateBundleProblem(std::string_view pem);

}  // namespace selvaro
