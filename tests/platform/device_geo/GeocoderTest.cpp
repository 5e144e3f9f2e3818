// The reverse geocoder stand-in: nearest place from the table, errors for far-away or impossible positions and for
// a broken table, answers on the main loop only for a geocoder still alive.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "../../support/FifoRelease.h"
#include "../foundation/TempDir.h"
#include "platform/device/Geocoder.h"
#include "platform/foundation/Settings.h"
#include "platform/loop/RunLoop.h"

namespace selvaro {
namespace {

struct Answer {
  std::vector<Placemark> placemarks;
  std::optional<GeocodeError> error;
};

class GeocoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunLoop::resetMain(std::make_shared<ManualClock>());
    Settings::reload();
    writePlaces(R"({"places": [
      {"name": "大阪", "latitude": 34.7025, "longitude": 135.4959, "country": "日本",
       "administrativeArea": "大阪府", "locality": "大阪市", "ISOcountryCode": "JP"},
      {"name": "京都", "latitude": "35.0116", "longitude": "135.7681", "country": "日本",
       "administrativeArea": "京都府", "locality": "京都市", "ISOcountryCode": "JP"},
      {"name": "曼谷", "latitude": 13.7563, "longitude": 100.5018, "country": "泰国",
       "administrativeArea": "曼谷", "locality": "曼谷", "ISOcountryCode": "TH"},
      {"name": "no position", "country": "X"},
      {"name": "off the globe", "latitude": 95, "longitude": 10, "country": "X"},
      {"name": "not a number", "latitude": "north", "longitude": 10, "country": "X"},
      "not an object"
    ]})");
  }
  void TearDown() override {
    Settings::reload();
    RunLoop::resetMain(std::make_shared<ManualClock>());
  }

  void writePlaces(const std::string& json) {
    std::ofstream(dir_ / "places.json") << json;
    Settings::shared().set("geocoder_places", dir_ / "places.json");
  }

  // Asks and runs the loop; the answer must come from the loop, never during the call.
  Answer ask(double latitude, double longitude) {
    Geocoder geocoder;
    std::optional<Answer> answer;
    geocoder.reverseGeocodeLocation(latitude, longitude,
                                    [&](const std::vector<Placemark>& p, const std::optional<GeocodeError>& e) {
                                      EXPECT_FALSE(answer) << "answered twice";
                                      answer = Answer{p, e};
                                    });
    EXPECT_FALSE(answer);
    EXPECT_TRUE(geocoder.isGeocoding());
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(geocoder.isGeocoding());
    return answer.value_or(Answer{{}, GeocodeError{GeocodeError::Code::NoResult, "never answered"}});
  }

  TempDir dir_;
};

TEST_F(GeocoderTest, APositionBecomesTheNearestPlaceWithinReach) {
  struct Case {
    double latitude, longitude;
    const char* administrativeArea;  // nullptr: no placemark
  };
  const Case kCases[] = {
      {34.7025, 135.4959, "大阪府"},
      {34.8500, 135.6000, "大阪府"},  // between the two, nearer Osaka
      {34.9500, 135.7000, "京都府"},  // nearer Kyoto (its position given as text)
      {13.9000, 100.6000, "曼谷"},
      {34.3000, 135.4959, "大阪府"},  // about 45 km south: still in reach
      {34.2000, 135.4959, nullptr},   // about 56 km: too far
      {0, -160, nullptr},             // the middle of the Pacific
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.latitude) + "," + std::to_string(c.longitude));
    Answer a = ask(c.latitude, c.longitude);
    if (!c.administrativeArea) {
      ASSERT_TRUE(a.error);
      EXPECT_EQ(a.error->code, GeocodeError::Code::NoResult);
      EXPECT_TRUE(a.placemarks.empty());
      continue;
    }
    ASSERT_FALSE(a.error) << a.error->message;
    ASSERT_EQ(a.placemarks.size(), 1u);
    EXPECT_EQ(a.placemarks[0].administrativeArea, c.administrativeArea);
  }
  Answer osaka = ask(34.7, 135.5);
  ASSERT_EQ(osaka.placemarks.size(), 1u);
  const Placemark& p = osaka.placemarks[0];
  EXPECT_EQ(p.country, "日本");
  EXPECT_EQ(p.locality, "大阪市");
  EXPECT_EQ(p.ISOcountryCode, "JP");
  EXPECT_EQ(p.name, "大阪");
}

TEST_F(GeocoderTest, ImpossiblePositionsAndBrokenTablesAnswerWithAnError) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(ask(nan, 135).error->code, GeocodeError::Code::BadLocation);
  EXPECT_EQ(ask(91, 135).error->code, GeocodeError::Code::BadLocation);
  EXPECT_EQ(ask(34, 181).error->code, GeocodeError::Code::BadLocation);

  struct Case {
    const char* what;
    std::optional<std::string> json;         // nullopt: the file is missing
    std::optional<GeocodeError::Code> code;  // nullopt: answered with a placemark
  };
  const Case kCases[] = {
      {"missing file", std::nullopt, GeocodeError::Code::PlacesUnavailable},
      {"not JSON", "{\"places\": [", GeocodeError::Code::PlacesUnavailable},
      {"no list", R"({"places": {"name": "x"}})", GeocodeError::Code::PlacesUnavailable},
      {"empty list", R"({"places": []})", GeocodeError::Code::NoResult},
      {"bare list", R"([{"latitude": 34.7, "longitude": 135.5, "ISOcountryCode": "JP"}])", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.json) {
      writePlaces(*c.json);
    } else {
      Settings::shared().set("geocoder_places", dir_ / "missing.json");
    }
    Answer a = ask(34.7, 135.5);
    if (!c.code) {
      ASSERT_FALSE(a.error) << a.error->message;
      EXPECT_EQ(a.placemarks.at(0).ISOcountryCode, "JP");
      continue;
    }
    ASSERT_TRUE(a.error);
    EXPECT_EQ(a.error->code, c.code);
    EXPECT_FALSE(a.error->message.empty());
    EXPECT_TRUE(a.placemarks.empty());
  }

  // A FIFO named as the table is refused at once; a read that waited would get a table that holds the place.
  const std::string fifo = dir_ / "fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Settings::shared().set("geocoder_places", fifo);
  FifoRelease release(fifo, R"([{"latitude": 34.7, "longitude": 135.5, "ISOcountryCode": "JP"}])");
  Answer a = ask(34.7, 135.5);
  ASSERT_TRUE(a.error);
  EXPECT_EQ(a.error->code, GeocodeError::Code::PlacesUnavailable);
  EXPECT_EQ(a.error->message, "cannot use the places file: not a file: " + fifo);
}

TEST_F(GeocoderTest, TheDefaultTableKnowsTheDefaultPosition) {
  const auto configDir = std::filesystem::path(SELVARO_DEFAULT_CONFIG).parent_path();
  Settings::shared().set("geocoder_places", "other/table.json");
  EXPECT_EQ(Geocoder::placesPath(), (configDir / "other/table.json").string());
  Settings::shared().set("geocoder_places", "");
  EXPECT_EQ(Geocoder::placesPath(), (configDir / "places.json").string());
  Settings::reload();
  EXPECT_EQ(Geocoder::placesPath(), (configDir / "places.json").string());
  std::string error;
  auto places = Geocoder::loadPlaces(Geocoder::placesPath(), &error);
  ASSERT_TRUE(places) << error;
  for (const char* iso : {"JP", "TH", "KR", "FR"}) {
    SCOPED_TRACE(iso);
    EXPECT_TRUE(std::any_of(places->begin(), places->end(), [&](const Placemark& p) {
      return p.ISOcountryCode == iso && !p.country.empty() && !p.administrativeArea.empty();
    }));
  }
  const double lat = std::stod(Settings::shared().get("default_latitude", "35.6812"));
  const double lon = std::stod(Settings::shared().get("default_longitude", "139.7671"));
  Answer a = ask(lat, lon);
  ASSERT_FALSE(a.error) << a.error->message;
  EXPECT_EQ(a.placemarks.at(0).ISOcountryCode, "JP");
  EXPECT_EQ(a.placemarks.at(0).administrativeArea, "東京都");
}

TEST_F(GeocoderTest, CancelledOrDestroyedGeocodersAnswerAsThePlatformDoes) {
  int calls = 0;
  std::optional<GeocodeError> last;
  auto record = [&](const std::vector<Placemark>& p, const std::optional<GeocodeError>& e) {
    ++calls;
    EXPECT_TRUE(p.empty());
    last = e;
  };
  {
    Geocoder gone;
    gone.reverseGeocodeLocation(34.7, 135.5, record);
  }
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(calls, 0);

  Geocoder geocoder;
  geocoder.reverseGeocodeLocation(34.7, 135.5, record);
  geocoder.cancelGeocode();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->code, GeocodeError::Code::Canceled);

  // A completion that drops its own geocoder, as a screen replacing it for the next fix does.
  auto owned = std::make_unique<Geocoder>();
  std::vector<Placemark> got;
  owned->reverseGeocodeLocation(34.7, 135.5, [&](const std::vector<Placemark>& p, const std::optional<GeocodeError>&) {
    owned.reset();
    got = p;
  });
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(owned);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].administrativeArea, "大阪府");
}

}  // namespace
}  // namespace selvaro
