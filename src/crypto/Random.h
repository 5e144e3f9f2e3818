#pragma once
// Unguessable values from the system's cryptographic random source (OpenSSL's RAND_bytes).

#include <cstddef>
#include <string>

namespace selvaro {

// 2 * bytes lower-case hex digits; empty only when the random source fails.
std::string randomHex(size_t bytes);

}  // namespace selvaro
