#include "platform/foundation/KnownSettings.h"

#include <charconv>
#include <cmath>

namespace selvaro {
namespace {

using Kind = KnownSetting::Kind;

constexpr KnownSetting text(std::string_view key) { return {key, Kind::Text}; }
constexpr KnownSetting secret(std::string_view key) { return {key, Kind::Text, 0, 0, false, true}; }
constexpr KnownSetting signingSecret(std::string_view key) {
  KnownSetting setting = secret(key);
  setting.signs = true;
  return setting;
}
// A base URL every request of one server starts with: without it the app has nowhere to send them.
constexpr KnownSetting host(std::string_view key) { return {key, Kind::Host}; }
constexpr KnownSetting number(std::string_view key, double min, double max, bool whole = false) {
  return {key, Kind::Number, min, max, whole};
}

// The keys of config/selvaro.json, which documents each; a test keeps the two the same.
constexpr KnownSetting kKnown[] = {
    host("user_api_base"),
    host("ops_api_base"),
    host("mobile_web_base"),
    host("wechat_oauth_base"),
    host("alipay_api_base"),
    host("wechat_pay_api_base"),
    // Longer than any server takes to answer, and far below the milliseconds curl counts in.
    number("http_timeout_seconds", 1, 3600),
    text("ca_file"),
    number("image_cache_megabytes", 0, 10240, true),
    signingSecret("signing_salt"),
    text("ops_app_key"),
    signingSecret("ops_app_secret"),
    text("analytics_app_id"),
    text("analytics_channel"),
    text("im_app_key"),
    text("weibo_app_key"),
    text("weibo_redirect_uri"),
    text("wechat_app_id"),
    secret("wechat_app_secret"),
    text("qq_app_id"),
    text("push_app_key"),
    text("return_url_scheme"),
    text("alipay_url_scheme"),
    text("alipay_partner"),
    text("alipay_seller"),
    text("alipay_show_host"),
    signingSecret("alipay_private_key"),
    text("alipay_public_key"),
    text("store_page_url"),
    signingSecret("wechat_pay_api_key"),
    text("wechat_pay_mch_id"),
    text("geocoder_places"),
    number("default_latitude", -90, 90),
    number("default_longitude", -180, 180),
};

std::string shortest(double v) {
  char buf[32];
  auto [end, error] = std::to_chars(buf, buf + sizeof buf, v);
  return error == std::errc() ? std::string(buf, end) : std::to_string(v);
}

}  // namespace

std::optional<double> KnownSetting::numberIn(const std::string& text) const {
  double v = 0;
  const char* last = text.data() + text.size();
  auto [end, error] = std::from_chars(text.data(), last, v);
  // "inf" and "nan" read as numbers too; neither lies in a range.
  if (text.empty() || error != std::errc() || end != last || !(v >= min && v <= max)) return std::nullopt;
  if (whole && v != std::floor(v)) return std::nullopt;
  return v;
}

std::string KnownSetting::rangeText() const {
  return std::string(whole ? "a whole number" : "a number") + " from " + shortest(min) + " to " + shortest(max);
}

std::span<const KnownSetting> knownSettings() { return kKnown; }

const KnownSetting* knownSetting(std::string_view key) {
  for (const auto& s : kKnown)
    if (s.key == key) return &s;
  return nullptr;
}

}  // namespace selvaro
