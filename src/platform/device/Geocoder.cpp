#include "platform/device/Geocoder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "platform/foundation/NamedFile.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Value.h"
#include "platform/loop/RunLoop.h"

#ifndef SELVARO_DEFAULT_CONFIG
#define SELVARO_DEFAULT_CONFIG "config/selvaro.json"
#endif

namespace selvaro {

namespace {

constexpr size_t kMaxPlacesBytes = 16 * 1024 * 1024;

bool validPosition(double latitude, double longitude) {
  return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90 &&
         std::fabs(longitude) <= 180;
}

}  // namespace

std::string Geocoder::placesPath() {
  const auto configDir = std::filesystem::path(SELVARO_DEFAULT_CONFIG).parent_path();
  const std::string setting = Settings::shared().get("geocoder_places");
  if (setting.empty()) return (configDir / "places.json").string();
  // A relative name in the settings file means beside it, wherever the program was started.
  const std::filesystem::path path(setting);
  return (path.is_absolute() ? path : configDir / path).string();
}

double Geocoder::distanceKm(double lat1, double lon1, double lat2, double lon2) {
  constexpr double kEarthRadiusKm = 6371.0088;
  constexpr double kRad = std::numbers::pi / 180;
  const double dLat = (lat2 - lat1) * kRad;
  const double dLon = (lon2 - lon1) * kRad;
  const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(a)));
}

std::optional<std::vector<Placemark>> Geocoder::loadPlaces(const std::string& path, std::string* error) {
  auto fail = [&](std::string message) -> std::optional<std::vector<Placemark>> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  std::string why;
  auto text = NamedFile::read(path, kMaxPlacesBytes, &why);
  if (!text) return fail("cannot use the places file: " + why);
  auto parsed = parseJson(*text);
  if (!parsed) return fail("places file is not JSON: " + path);
  const Value* list = parsed->is_array() ? &*parsed : getMember(*parsed, "places");
  if (!list || !list->is_array()) return fail("places file holds no \"places\" list: " + path);

  std::vector<Placemark> places;
  for (const auto& entry : *list) {
    const Value* lat = getMember(entry, "latitude");
    const Value* lon = getMember(entry, "longitude");
    // A missing or unreadable coordinate reads as NaN, which no valid position has.
    const double latitude = lat ? doubleOf(*lat).value_or(NAN) : NAN;
    const double longitude = lon ? doubleOf(*lon).value_or(NAN) : NAN;
    if (!validPosition(latitude, longitude)) continue;
    Placemark p;
    p.name = getString(entry, "name");
    p.country = getString(entry, "country");
    p.administrativeArea = getString(entry, "administrativeArea");
    p.locality = getString(entry, "locality");
    p.ISOcountryCode = getString(entry, "ISOcountryCode");
    p.latitude = latitude;
    p.longitude = longitude;
    places.push_back(std::move(p));
  }
  return places;
}

void Geocoder::reverseGeocodeLocation(double latitude, double longitude, GeocodeCompletion completion) {
  ++pending_;
  std::weak_ptr<int> alive = alive_;
  RunLoop::main().post([this, alive, request = generation_, latitude, longitude, completion = std::move(completion)] {
    if (alive.expired()) return;
    --pending_;
    answer(request, latitude, longitude, completion);
  });
}

void Geocoder::cancelGeocode() { ++generation_; }

void Geocoder::answer(uint64_t request, double latitude, double longitude, const GeocodeCompletion& completion) {
  // The completion may destroy this geocoder (a screen replacing it), so nothing touches members after it.
  if (!completion) return;
  auto fail = [&](GeocodeError::Code code, std::string message) {
    completion({}, GeocodeError{code, std::move(message)});
  };
  if (request != generation_) return fail(GeocodeError::Code::Canceled, "geocoding cancelled");
  if (!validPosition(latitude, longitude)) return fail(GeocodeError::Code::BadLocation, "no such position");
  std::string error;
  auto places = loadPlaces(placesPath(), &error);
  if (!places) return fail(GeocodeError::Code::PlacesUnavailable, error);

  const Placemark* nearest = nullptr;
  double nearestKm = 0;
  for (const auto& p : *places) {
    const double km = distanceKm(latitude, longitude, p.latitude, p.longitude);
    if (!nearest || km < nearestKm) {
      nearest = &p;
      nearestKm = km;
    }
  }
  if (!nearest || nearestKm > kMatchRadiusKm) return fail(GeocodeError::Code::NoResult, "no known place nearby");
  completion({*nearest}, std::nullopt);
}

}  // namespace selvaro
