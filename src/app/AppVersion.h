#pragma once
// This client's own short version (what the bundle calls its short version string), the one value that both
// version checks compare against.

namespace selvaro {

inline constexpr const char* kAppShortVersion = "3.1.1";

}  // namespace selvaro
