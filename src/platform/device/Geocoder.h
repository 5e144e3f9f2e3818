#pragma once
// The reverse geocoder stand-in: a position becomes the nearest known place from a small table (the JSON file of
// the setting "geocoder_places", by default places.json beside the default settings). The answer comes on the main
// loop; destroying the geocoder drops an answer still to come.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace selvaro {

struct Placemark {
  std::string name;
  std::string country;             // in the device language, e.g. "日本"
  std::string administrativeArea;  // state, province or prefecture, e.g. "東京都"
  std::string locality;
  std::string ISOcountryCode;  // e.g. "JP"
  double latitude = 0;
  double longitude = 0;
};

struct GeocodeError {
  enum class Code { NoResult, Canceled, PlacesUnavailable, BadLocation };
  Code code = Code::NoResult;
  std::string message;
};

// Placemarks are empty whenever the error is set.
using GeocodeCompletion = std::function<void(const std::vector<Placemark>&, const std::optional<GeocodeError>&)>;

class Geocoder {
 public:
  // A position farther than this from every place has no placemark.
  static constexpr double kMatchRadiusKm = 50;

  Geocoder() = default;
  ~Geocoder() = default;
  Geocoder(const Geocoder&) = delete;
  Geocoder& operator=(const Geocoder&) = delete;

  // Main thread. The completion runs on the main loop with the nearest place in reach, or an error.
  void reverseGeocodeLocation(double latitude, double longitude, GeocodeCompletion completion);
  // Answers every pending request with a Canceled error (on the main loop, like any answer).
  void cancelGeocode();
  bool isGeocoding() const { return pending_ > 0; }

  // The table file now in effect: the setting "geocoder_places" (relative to the default settings' folder), or
  // places.json in that folder when the setting is absent or empty.
  static std::string placesPath();
  // The table itself; nullopt with *error when the file is missing or holds no list of places. Entries without a
  // usable position are skipped.
  static std::optional<std::vector<Placemark>> loadPlaces(const std::string& path, std::string* error);
  // Great-circle distance in kilometres.
  static double distanceKm(double lat1, double lon1, double lat2, double lon2);

 private:
  void answer(uint64_t request, double latitude, double longitude, const GeocodeCompletion& completion);

  int pending_ = 0;
  uint64_t generation_ = 0;  // bumped by cancel: answers of older requests become Canceled
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace selvaro
