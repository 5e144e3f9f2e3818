// The catalogue of the stand-in over loopback, as the city home, the city list, the product list, the product
// page and its booking tap meet it: signed calls, located names in place of ids, paging and the mobile web pages.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/api/Signature.h"
#include "net/HttpBodies.h"
#include "platform/foundation/Settings.h"
#include "standin/StandinServer.h"

namespace selvaro {
namespace {

// The eight themes a fully stocked city answers on /city/theme. The home cases compare with vector
// equality, so a city must list them in exactly this order.
const std::vector<std::string> kAllThemes = {"locals", "car", "traffic", "hotel", "ticket", "mp", "match", "business"};

// Gives the local date as YYYY-MM-DD. Every field has a fixed width, so plain string comparison
// orders these dates, and the carpool and booking checks rely on that with EXPECT_GT and
// EXPECT_LT. The 16-byte buffer holds the ten characters plus the terminator.
std::string today() {
  std::time_t now = std::time(nullptr);
  std::tm day{};
  localtime_r(&now, &day);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &day);
  return text;
}

// Checks only the shape, not whether the month or day exists. regex_match needs the whole string
// to match, so trailing text fails. The pattern is static, so it is compiled once.
bool isDate(const std::string& text) {
  static const std::regex kDate(R"(\d{4}-\d{2}-\d{2})");
  return std::regex_match(text, kDate);
}

// Collects the value of every double-quoted href, in document order, from capture group 1.
// Single-quoted or unquoted links are not found. The page tests follow the links in the order
// returned.
std::vector<std::string> hrefsOf(const std::string& html) {
  std::vector<std::string> hrefs;
  const std::regex href(R"re(href="([^"]*)")re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator(); ++it)
    hrefs.push_back((*it)[1]);
  return hrefs;
}

// Anything that is not an array, such as null or a missing key, gives an empty vector. So a place
// without a theme list compares equal to a case that expects no themes.
std::vector<std::string> textsOf(const Value& list) {
  std::vector<std::string> texts;
  if (list.is_array())
    for (const auto& v : list) texts.push_back(textOf(v));
  return texts;
}

// Each test gets a fresh server loaded from the data file, with its log discarded, and a client on
// loopback. The unique_ptr members stop both at the end of the test, so no TearDown is needed.
class CatalogueEndpointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto data = StandinServer::loadData(SELVARO_STANDIN_DATA);
    // A fatal failure here makes gtest skip the test body, so no test runs against a null server_.
    ASSERT_TRUE(data);
    StandinOptions options;
    options.log = [](const std::string&) {};
    server_ = std::make_unique<StandinServer>(*data, options);
    // Port 0 lets the system choose a free port; the client reads the port actually bound from
    // port().
    ASSERT_TRUE(server_->start(0));
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  }

  // Every public call signs this salt, and the booking and carpool cases swap it with the nonce.
  static std::string salt() { return Settings::shared().get("signing_salt"); }

  // The signature is computed over signedValues, not over the fields sent, so a case can send one
  // list and sign another. A failed request or a body that is not JSON gives a null Value.
  Value post(const std::string& path, FormFields fields, const std::vector<std::string>& signedValues) {
    fields.emplace_back("signature", signatureOf(signedValues));
    auto res = client_->Post(path.c_str(), formEncode(fields), "application/x-www-form-urlencoded");
    return res ? parseJson(res->body).value_or(nullptr) : Value(nullptr);
  }
  // Signed as the client signs a public call: every value plus the salt.
  Value postPublic(const std::string& path, const FormFields& fields) {
    // Only values are signed, never field names, in field order with the salt last. For example,
    // cityCall("1", "101") signs {"1", "101", salt}.
    std::vector<std::string> values;
    for (const auto& [name, value] : fields) values.push_back(value);
    values.push_back(salt());
    return post(path, fields, values);
  }
  Value cityCall(const std::string& path, const std::string& countryId, const std::string& cityId) {
    return postPublic(path, {{"country_id", countryId}, {"city_id", cityId}});
  }
  // Fields go in this order: country, city, theme, tags_id if given, pageNo, then pageSize. The
  // page size is always 5, which the paging tests count on.
  Value plist(const std::string& countryId, const std::string& cityId, const std::string& theme, int pageNo,
              const std::string& tagsId = "") {
    FormFields fields = {{"country_id", countryId}, {"city_id", cityId}, {"theme", theme}};
    if (!tagsId.empty()) fields.emplace_back("tags_id", tagsId);
    fields.emplace_back("pageNo", std::to_string(pageNo));
    fields.emplace_back("pageSize", "5");
    return postPublic("/service/plist", fields);
  }

  struct Session {
    std::string username, token, nonce;
  };
  // Logs in the fixed account that the data file holds, signing all four values plus the salt. If
  // login fails, the three strings come back empty; the signature test asserts a nonce to catch
  // that.
  Session login() {
    Value reply = postPublic(
        "/user/login", {{"username", "traveller"}, {"passwd", "secret123"}, {"devicetoken", "d"}, {"type", "iOS"}});
    return {getString(reply["data"], "username"), getString(reply["data"], "token"), getString(reply["data"], "nonce")};
  }
  // A session call signs the id, username, token and nonce, with no salt. This is the array the
  // booking cases vary.
  Value order(const Session& s, const std::string& id) {
    return post("/service/order", {{"username", s.username}, {"token", s.token}, {"id", id}},
                {id, s.username, s.token, s.nonce});
  }

  // Takes a path relative to the loopback client. Absolute addresses from replies must first lose
  // baseUrl(), as the picture check at the end does.
  httplib::Result get(const std::string& path) { return client_->Get(path.c_str()); }

  std::unique_ptr<StandinServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

// Success is err_code "0". The dump shows the whole reply when it is not.
void expectOk(const Value& reply) { EXPECT_EQ(getString(reply, "err_code"), "0") << reply.dump(); }

// Each case runs the three city calls with the same pair. Names the phone reports in other scripts
// or languages must reach the same city as its ids do.
TEST_F(CatalogueEndpointsTest, CityHomeFindsTheCityByIdsOrByTheLocatedNames) {
  struct Case {
    const char* name;
    std::string countryId, cityId;
    std::vector<std::string> themes;  // empty: the place has nothing to offer
    std::string image;                // the background's path; empty for a place the catalogue does not know
    size_t groups, carpools;
  };
  const std::string tokyo = "/images/city/tokyo.png";
  // A place the catalogue does not know, or a city id under the wrong country, still answers "0",
  // but with no themes, an empty image and empty arrays.
  const std::vector<Case> cases = {
      {"ids of the city list", "1", "101", kAllThemes, tokyo, 2, 3},
      {"located, administrative area as the phone reports it", "日本", "東京都", kAllThemes, tokyo, 2, 3},
      {"located, simplified spelling", "日本", "东京都", kAllThemes, tokyo, 2, 3},
      {"located on a phone in English", "japan", "Tokyo", kAllThemes, tokyo, 2, 3},
      {"located in a province", "泰国", "清迈府", {"locals", "car", "hotel"}, "/images/city/chiangmai.png", 1, 1},
      {"city without products", "4", "402", {}, "/images/city/nice.png", 0, 0},
      {"place the catalogue does not know", "日本", "北海道", {}, "", 0, 0},
      {"no placemark: the client's fallback ids", "1", "1", {}, "", 0, 0},
      {"city id under another country", "2", "101", {}, "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Value theme = cityCall("/city/theme", c.countryId, c.cityId);
    expectOk(theme);
    EXPECT_EQ(textsOf(theme["data"]["theme"]), c.themes);
    // The reply gives the image as an absolute address on this server, or "" for an unknown place.
    EXPECT_EQ(getString(theme["data"], "image"), c.image.empty() ? "" : server_->baseUrl() + c.image);

    Value car = cityCall("/city/car", c.countryId, c.cityId);
    expectOk(car);
    // The ASSERT stops the case before size() is read from a reply that is not an array.
    ASSERT_TRUE(car["data"].is_array()) << car.dump();
    EXPECT_EQ(car["data"].size(), c.groups);

    Value share = cityCall("/city/sharecar", c.countryId, c.cityId);
    expectOk(share);
    ASSERT_TRUE(share["data"].is_array()) << share.dump();
    EXPECT_EQ(share["data"].size(), c.carpools);
  }
}

TEST_F(CatalogueEndpointsTest, HotCarToursAndCarpoolsCarryWhatTheRowsShow) {
  Value groups = cityCall("/city/car", "1", "101")["data"];
  ASSERT_EQ(groups.size(), 2u);
  const Value& classic = groups[0];
  for (const char* key : {"name", "descx", "pic"}) EXPECT_FALSE(getString(classic, key).empty()) << key;
  EXPECT_EQ(getString(classic, "name_en"), "tokyo-classic");
  EXPECT_EQ(getString(classic, "nums"), "6");
  // The group says 6 products but carries only 5. The sixth is reached through the product list,
  // filtered by the group's name_en.
  ASSERT_EQ(classic["product"].size(), 5u);  // the first pages; the rest is the group's list
  for (const auto& p : classic["product"]) {
    for (const char* key : {"id", "title", "pic", "price", "sellnum", "star"}) EXPECT_FALSE(getString(p, key).empty());
    EXPECT_EQ(getString(p, "theme"), "locals");
  }
  // "more" of the group lists exactly its products.
  Value list = plist("1", "101", "locals", 1, "tokyo-classic")["data"];
  EXPECT_EQ(getInt(list, "count"), 6);
  EXPECT_EQ(getString(list["list"][0], "id"), getString(classic["product"][0], "id"));

  Value carpools = cityCall("/city/sharecar", "1", "101")["data"];
  ASSERT_EQ(carpools.size(), 3u);
  for (const auto& c : carpools) {
    SCOPED_TRACE(c.dump());
    for (const char* key : {"id", "title", "price", "pic", "total_nums", "nums"})
      EXPECT_FALSE(getString(c, key).empty());
    // These checks compare plain strings, which works only because of the fixed date format.
    // end_time is not checked to be a date itself, only to sort before the carpool date.
    EXPECT_TRUE(isDate(getString(c, "date")));
    EXPECT_GT(getString(c, "date"), today());
    EXPECT_LT(getString(c, "end_time"), getString(c, "date"));
    // "参与拼车" opens the carpool's product page.
    auto page = get("/service/jdetail/hide/1/id/" + getString(c, "id") + ".html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
  }
}

TEST_F(CatalogueEndpointsTest, CityListHasTheHotCitiesFirstThenOneGroupPerCountry) {
  // The city list sends ID and timestamp but signs the salt first, then the timestamp.
  Value reply = post("/service/city", {{"ID", ""}, {"timestamp", "1700028800"}}, {salt(), "1700028800"});
  expectOk(reply);
  const Value& groups = reply["data"];
  ASSERT_TRUE(groups.is_array());
  std::vector<std::string> names;
  for (const auto& g : groups) names.push_back(getString(g, "name"));
  // Hot cities come first, then one group per country.
  EXPECT_EQ(names, (std::vector<std::string>{"热门城市", "日本", "泰国", "韩国", "法国"}));
  std::vector<std::string> hot;
  ASSERT_FALSE(groups.empty());
  for (const auto& city : groups[0]["list"]) {
    EXPECT_EQ(getString(city, "is_hot"), "1");
    hot.push_back(getString(city, "name"));
  }
  EXPECT_EQ(hot, (std::vector<std::string>{"东京", "大阪", "京都", "曼谷", "首尔", "巴黎"}));
  // groups[2] is 泰国, following the name order checked above.
  EXPECT_EQ(groups[2]["list"].size(), 2u);

  // Every listed city, picked, opens a home of its own: its ids lead back to it.
  for (size_t g = 1; g < groups.size(); ++g) {
    for (const auto& city : groups[g]["list"]) {
      SCOPED_TRACE(getString(city, "name"));
      for (const char* key : {"id", "name", "name_en", "country_id", "city_id", "is_hot"})
        EXPECT_FALSE(getString(city, key).empty()) << key;
      Value theme = cityCall("/city/theme", getString(city, "country_id"), getString(city, "city_id"))["data"];
      // Among the listed cities, only 尼斯 may have an empty theme list, matching the "city without
      // products" home case.
      EXPECT_EQ(theme["theme"].empty(), getString(city, "name") == "尼斯");
    }
  }
}

TEST_F(CatalogueEndpointsTest, EachCallChecksItsOwnSignatureArray) {
  const Session session = login();
  // A real nonce is needed, or the nonce-for-salt cases would sign an empty value.
  ASSERT_FALSE(session.nonce.empty());
  const FormFields city = {{"country_id", "1"}, {"city_id", "101"}};
  const FormFields list = {
      {"country_id", "1"}, {"city_id", "101"}, {"theme", "car"}, {"pageNo", "1"}, {"pageSize", "5"}};
  const FormFields booking = {{"username", session.username}, {"token", session.token}, {"id", "10121"}};
  struct Case {
    const char* name;
    const char* path;
    FormFields fields;
    std::vector<std::string> array;
    std::string errCode;
  };
  // The accepted arrays include orders unlike the field order: carpools sign the city id before
  // the country id, and the list puts the theme first. Cases that drop, add or swap a value expect
  // "1001".
  const std::vector<Case> cases = {
      {"theme, ids and salt", "/city/theme", city, {"1", "101", salt()}, "0"},
      {"theme, no salt", "/city/theme", city, {"1", "101"}, "1001"},
      {"hot cars, another city signed", "/city/car", city, {"1", "102", salt()}, "1001"},
      {"carpools, ids and salt", "/city/sharecar", city, {"101", "1", salt()}, "0"},
      {"carpools, nonce for salt", "/city/sharecar", city, {"1", "101", session.nonce}, "1001"},
      {"list, every value and salt", "/service/plist", list, {"car", "1", "101", "1", "5", salt()}, "0"},
      {"list, page left out", "/service/plist", list, {"car", "1", "101", "5", salt()}, "1001"},
      // The city list signs its time stamp and the salt, not the ID it sends.
      {"city list, time stamp and salt",
       "/service/city",
       {{"ID", "7"}, {"timestamp", "1700000000"}},
       {salt(), "1700000000"},
       "0"},
      {"city list, ID signed too",
       "/service/city",
       {{"ID", "7"}, {"timestamp", "1700000000"}},
       {"7", salt(), "1700000000"},
       "1001"},
      {"booking, nonce", "/service/order", booking, {"10121", session.username, session.token, session.nonce}, "0"},
      {"booking, salt for nonce",
       "/service/order",
       booking,
       {"10121", session.username, session.token, salt()},
       "1001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Value reply = post(c.path, c.fields, c.array);
    EXPECT_EQ(getString(reply, "err_code"), c.errCode) << reply.dump();
    // A refused signature must come with null data, not a partial reply.
    if (c.errCode == "1001") {
      EXPECT_TRUE(reply["data"].is_null());
    }
  }
}

TEST_F(CatalogueEndpointsTest, ProductListPagesThroughTheCityAndType) {
  std::set<std::string> seen;
  // Tokyo has 12 local-guide products, paged 5 at a time: 5, 5, 2, then empty pages. Pages past
  // the end still answer "0" with count 12.
  const std::vector<size_t> pageSizes = {5, 5, 2, 0, 0};
  for (size_t page = 1; page <= pageSizes.size(); ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    Value reply = plist("1", "101", "locals", static_cast<int>(page));
    expectOk(reply);
    EXPECT_EQ(getInt(reply["data"], "count"), 12);
    const Value& items = reply["data"]["list"];
    ASSERT_TRUE(items.is_array());
    EXPECT_EQ(items.size(), pageSizes[page - 1]);
    for (const auto& item : items) {
      EXPECT_EQ(getString(item, "theme"), "locals");
      // Pictures are absolute addresses on this server.
      EXPECT_EQ(getString(item, "pic").rfind(server_->baseUrl(), 0), 0u);
      for (const char* key : {"id", "title", "price", "old_price", "sellnum", "star"})
        EXPECT_FALSE(getString(item, key).empty()) << key;
      // price_unit only has to be present; it may be empty.
      EXPECT_TRUE(item.contains("price_unit"));
      seen.insert(getString(item, "id"));
    }
  }
  // Twelve distinct ids across the pages means no product repeats and none is skipped between
  // pages.
  EXPECT_EQ(seen.size(), 12u);

  struct Case {
    const char* name;
    std::string countryId, cityId, theme;
    long long count;
  };
  // Only page 1 is asked for, so each list holds min(count, 5) items. For example, count 12 gives
  // 5 items and count 2 gives 2.
  for (const auto& c : std::vector<Case>{{"located names", "日本", "東京都", "locals", 12},
                                         {"one type", "1", "102", "mp", 2},
                                         {"a type without button", "1", "101", "business", 1},
                                         {"type the city lacks", "4", "401", "locals", 0},
                                         {"unknown place", "日本", "北海道", "car", 0}}) {
    SCOPED_TRACE(c.name);
    Value reply = plist(c.countryId, c.cityId, c.theme, 1);
    expectOk(reply);
    // The default of -1 keeps a missing count from passing the zero-count cases.
    EXPECT_EQ(getInt(reply["data"], "count", -1), c.count);
    EXPECT_EQ(reply["data"]["list"].size(), static_cast<size_t>(std::min<long long>(c.count, 5)));
  }

  // An empty type is every type of the city.
  Value all = plist("2", "201", "", 1)["data"];
  EXPECT_EQ(getInt(all, "count"), 8);
  std::set<std::string> themes;
  for (int page = 1; page <= 2; ++page) {
    const Value reply = plist("2", "201", "", page);
    for (const auto& item : reply["data"]["list"]) themes.insert(getString(item, "theme"));
  }
  EXPECT_EQ(themes.size(), 6u);

  // A zero page, a page that is not a number, a negative size and an oversized size all expect
  // "1006".
  for (const auto& [pageNo, pageSize] :
       std::vector<std::pair<std::string, std::string>>{{"0", "5"}, {"x", "5"}, {"1", "-5"}, {"1", "100000"}}) {
    SCOPED_TRACE(pageNo + "/" + pageSize);
    Value reply = postPublic(
        "/service/plist",
        {{"country_id", "1"}, {"city_id", "101"}, {"theme", "locals"}, {"pageNo", pageNo}, {"pageSize", pageSize}});
    EXPECT_EQ(getString(reply, "err_code"), "1006") << reply.dump();
  }
  // Leaving out the paging fields expects "1000", not the "1006" of bad paging values.
  EXPECT_EQ(getString(postPublic("/service/plist", {{"country_id", "1"}, {"city_id", "101"}, {"theme", "locals"}}),
                      "err_code"),
            "1000");
}

TEST_F(CatalogueEndpointsTest, BookingInformationNeedsASessionAndNamesTheType) {
  // Without a session the client opens the login flow.
  Value anonymous = post("/service/order", {{"username", ""}, {"token", ""}, {"id", "10121"}}, {"10121", "", "", ""});
  EXPECT_EQ(getString(anonymous, "err_code"), "102");
  // The signed array here has only three values, yet the expected code is still "102", not the
  // signature code.
  Value stale =
      post("/service/order", {{"username", "traveller"}, {"token", "0000"}, {"id", "10121"}}, {"10121", "0000", ""});
  EXPECT_EQ(getString(stale, "err_code"), "102");

  const Session session = login();
  struct Case {
    std::string id, type, stype;
  };
  // Each booking id names its broad type and its subtype. Several ids share a type but differ in
  // subtype.
  for (const auto& c : std::vector<Case>{{"10101", "包车畅游", "车游线路"},
                                         {"10121", "包车畅游", "包车"},
                                         {"10131", "接送机", "接送机"},
                                         {"10141", "结伴拼车", "拼车"},
                                         {"10151", "美食娱乐", "门票(普通票券)"},
                                         {"10161", "门票", "门票(迪士尼单日门票)"},
                                         {"10261", "门票", "门票(大阪环球影城特殊类门票)"},
                                         {"10171", "WIFI", "租用型WIFI"},
                                         {"10173", "签证", "签证"},
                                         {"10181", "定制包车", "商务包车"}}) {
    SCOPED_TRACE(c.id);
    Value reply = order(session, c.id);
    expectOk(reply);
    const Value& info = reply["data"];
    EXPECT_EQ(getString(info, "id"), c.id);
    EXPECT_EQ(getString(info, "type"), c.type);
    EXPECT_EQ(getString(info, "stype"), c.stype);
    for (const char* key : {"title", "price", "min_people", "max_people", "min_people2", "max_people2"})
      EXPECT_FALSE(getString(info, key).empty()) << key;
    EXPECT_TRUE(info.contains("unit"));
    // Compared as numbers through getInt, not as strings.
    EXPECT_LE(getInt(info, "min_people"), getInt(info, "max_people"));
    EXPECT_TRUE(info["open_hour"].is_array());
    EXPECT_TRUE(info["first_date_open_hour"].is_array());
    const std::vector<std::string> dates = textsOf(info["open_date"]);
    ASSERT_FALSE(dates.empty());
    EXPECT_GT(dates.front(), today());
    // Open dates must be valid-looking, strictly increasing and later than today.
    for (size_t i = 0; i < dates.size(); ++i) {
      EXPECT_TRUE(isDate(dates[i])) << dates[i];
      if (i > 0) {
        EXPECT_LT(dates[i - 1], dates[i]);
      }
    }
  }
  // The product page's title is the booking form's.
  auto page = get("/service/jdetail/hide/1/id/10121.html");
  ASSERT_TRUE(page);
  // The title from the booking form must appear somewhere in the product page's HTML.
  EXPECT_NE(page->body.find(getString(order(session, "10121")["data"], "title")), std::string::npos);

  // An unknown id expects "1007"; an empty id expects "1000".
  EXPECT_EQ(getString(order(session, "99999"), "err_code"), "1007");
  EXPECT_EQ(getString(order(session, ""), "err_code"), "1000");
}

TEST_F(CatalogueEndpointsTest, MobilePagesLinkProductsAndTheHomePage) {
  auto home = get("/service/index.html");
  ASSERT_TRUE(home);
  EXPECT_EQ(home->status, 200);
  EXPECT_EQ(home->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(home->body.find("<title>青枞旅行</title>"), std::string::npos);

  // Every page the home page links to is there, and leads on to further products and back home.
  const auto links = hrefsOf(home->body);
  // The home page must link at least 8 products, and every link must have the product page's
  // shape.
  ASSERT_GE(links.size(), 8u);
  const std::regex productPath(R"(/service/jdetail/hide/1/id/\d+\.html)");
  for (const auto& href : links) {
    SCOPED_TRACE(href);
    ASSERT_TRUE(std::regex_match(href, productPath));
    auto page = get(href);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    const auto onward = hrefsOf(page->body);
    // Each product page links back home and has at least two links, none to itself. Onward links
    // are followed one level only, not crawled.
    EXPECT_NE(std::find(onward.begin(), onward.end(), "/service/index.html"), onward.end());
    EXPECT_GE(onward.size(), 2u);
    for (const auto& next : onward) {
      if (next == href) ADD_FAILURE() << "links to itself";
      auto followed = get(next);
      ASSERT_TRUE(followed);
      EXPECT_EQ(followed->status, 200) << next;
    }
  }

  // No product of the data file is lost on the way (an unknown city or type, a repeated id).
  const Value& catalogue = server_->data()["catalogue"];
  size_t products = catalogue["products"].size();
  // The expected total is the plain products plus each series' declared count.
  for (const auto& series : catalogue["product_series"]) products += static_cast<size_t>(getInt(series, "count"));
  size_t served = 0;
  // Summing the all-type counts of these eight cities must equal the data file's total.
  for (const auto& [countryId, cityId] : std::vector<std::pair<std::string, std::string>>{{"1", "101"},
                                                                                          {"1", "102"},
                                                                                          {"1", "103"},
                                                                                          {"2", "201"},
                                                                                          {"2", "202"},
                                                                                          {"3", "301"},
                                                                                          {"4", "401"},
                                                                                          {"4", "402"}})
    served += static_cast<size_t>(getInt(plist(countryId, cityId, "", 1)["data"], "count"));
  EXPECT_EQ(served, products);

  auto page = get("/service/jdetail/hide/1/id/10102.html");
  ASSERT_TRUE(page);
  for (const char* text : {"<title>富士山河口湖一日车游</title>", "<h1>富士山河口湖一日车游</h1>", "￥680/人",
                           "日本 · 东京", "富士山五合目"})
    EXPECT_NE(page->body.find(text), std::string::npos) << text;
  // The client re-reads the product from the address it navigates to, which must stay short.
  EXPECT_LE(("http://127.0.0.1:65535" + std::string("/service/jdetail/hide/1/id/10102.html")).size(), 99u);

  // Unknown ids, a missing .html suffix, an empty id and a trailing segment all give the 404 page,
  // whose only link is home.
  for (const char* path : {"/service/jdetail/hide/1/id/99999.html", "/service/jdetail/hide/1/id/10102",
                           "/service/jdetail/hide/1/id/.html", "/service/jdetail/hide/1/id/10102.html/x"}) {
    SCOPED_TRACE(path);
    auto missing = get(path);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_NE(missing->body.find("页面不存在"), std::string::npos);
    const auto back = hrefsOf(missing->body);
    EXPECT_EQ(back, std::vector<std::string>{"/service/index.html"});
  }

  // The pictures the replies name are there to load.
  const std::string pic = getString(plist("1", "101", "car", 1)["data"]["list"][0], "pic");
  auto image = get(pic.substr(server_->baseUrl().size()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->status, 200);
  EXPECT_EQ(image->get_header_value("Content-Type"), "image/png");
  // A PNG signature spells "PNG" in its bytes 1 to 3.
  EXPECT_EQ(image->body.substr(1, 3), "PNG");
}

}  // namespace
}  // namespace selvaro
