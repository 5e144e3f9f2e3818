// The order calls of the stand-in over loopback, as the booking forms and the pay screen meet them: quotes, new
// orders, payment data and price confirmations, each for the signed-in account only.

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <vector>

#include "app/api/Signature.h"
#include "net/HttpBodies.h"
#include "platform/foundation/Settings.h"
#include "standin/StandinCatalogue.h"
#include "standin/StandinServer.h"

namespace selvaro {
namespace {

// The three values login reads from the reply's data; `call` signs with the nonce where public
// calls use the signing salt, and sends the token as the second field.
struct Session {
  std::string username, token, nonce;
};

// Each test gets a server freshly built from the data file and reached over loopback. The helpers
// below build the signed form bodies, so a test only names a path and its own fields.
class OrderEndpointsTest : public ::testing::Test {
 protected:
  // SetUp fails the test before any call if the data file cannot be loaded; tests that need
  // altered data call startWith again with their own copy.
  void SetUp() override {
    auto data = StandinServer::loadData(SELVARO_STANDIN_DATA);
    ASSERT_TRUE(data);
    startWith(*data);
  }

  // The client is dropped before the server it talks to, then both are rebuilt. The port is read
  // back from the started server rather than fixed, so each restart gets a new client aimed at it.
  void startWith(Value data) {
    client_.reset();
    server_.reset();
    StandinOptions options;
    // A log sink that discards every line keeps the server quiet in test output.
    options.log = [](const std::string&) {};
    server_ = std::make_unique<StandinServer>(std::move(data), options);
    ASSERT_TRUE(server_->start(0));
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  }

  // The signature is computed over whatever values the caller passes and appended as the last form
  // field, so a test can deliberately sign the wrong values. A missing response or a body that
  // does not parse as JSON both come back as a null Value.
  Value post(const std::string& path, FormFields fields, const std::vector<std::string>& signedValues) {
    fields.emplace_back("signature", signatureOf(signedValues));
    auto res = client_->Post(path.c_str(), formEncode(fields), "application/x-www-form-urlencoded");
    return res ? parseJson(res->body).value_or(nullptr) : Value(nullptr);
  }
  // Public calls sign every field value in order, followed by the shared signing salt; login is
  // the only public call these tests make.
  Value postPublic(const std::string& path, const FormFields& fields) {
    std::vector<std::string> values;
    for (const auto& [name, value] : fields) values.push_back(value);
    values.push_back(Settings::shared().get("signing_salt"));
    return post(path, fields, values);
  }
  // As the client signs a session call: `username`, `token`, the call's own fields, and the nonce.
  Value call(const Session& s, const std::string& path, const FormFields& own) {
    // Field order matters: the signed values follow the form fields one for one, so `username` and
    // `token` must lead in both.
    FormFields fields = {{"username", s.username}, {"token", s.token}};
    fields.insert(fields.end(), own.begin(), own.end());
    std::vector<std::string> values;
    for (const auto& [name, value] : fields) values.push_back(value);
    values.push_back(s.nonce);
    return post(path, fields, values);
  }

  // The defaults are the sample account most tests use. An empty nonce is reported here, so a
  // failed login shows up at its source rather than as later signature errors.
  Session login(const std::string& account = "traveller", const std::string& password = "secret123") {
    Value reply =
        postPublic("/user/login", {{"username", account}, {"passwd", password}, {"devicetoken", "d"}, {"type", "iOS"}});
    Session s{getString(reply["data"], "username"), getString(reply["data"], "token"),
              getString(reply["data"], "nonce")};
    EXPECT_FALSE(s.nonce.empty()) << reply.dump();
    return s;
  }

  // The first day the product's booking information offers, as the calendar of the form shows it.
  std::string firstOpenDate(const Session& s, const std::string& productId) {
    // The product's booking information is itself a session call; if it carries no non-empty
    // `open_date` array this returns an empty string, which callers assert against.
    Value info = call(s, "/service/order", {{"id", productId}});
    const Value* dates = getMember(info["data"], "open_date");
    return dates && dates->is_array() && !dates->empty() ? textOf(dates->front()) : "";
  }

  // The thirteen fields of the chartered-car and carpool form.
  FormFields carOrder(const std::string& productId, const std::string& date, const std::string& adults,
                      const std::string& children, const std::string& coupon = "") {
    // Only `pcode` varies by default: an empty coupon string means no coupon.
    return {{"id", productId}, {"uname", "李明"},         {"umobile", "13800000000"}, {"uweixin", "liming"},
            {"date", date},    {"address", "新宿站西口"}, {"adult", adults},          {"children", children},
            {"baby", "0"},     {"time", "10:00"},         {"pcode", coupon}};
  }

  // Declared before the client, but startWith resets the client first, so the client never
  // outlives the server it is aimed at during a restart.
  std::unique_ptr<StandinServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

// The error code is compared as text, so "0" means success in every assertion below.
std::string codeOf(const Value& reply) { return getString(reply, "err_code"); }

// Per-person products multiply the unit price by the counts: 3 on carpool gives 780, so 260 each,
// and food with 2 adults and 1 child gives 960, 320 each. The chartered car quotes 1800 for 4
// persons but 0 when no person is given. Transfers and WiFi quote from their own rules, 450 for 5
// and 45 for 3.
TEST_F(OrderEndpointsTest, QuoteIsTheUnitPriceTimesTheCountsOrOnePriceForAWholeCar) {
  const Session s = login();
  struct Case {
    const char* name;
    std::string sid, pnum, pnum2;
    Value quote;
  };
  const std::vector<Case> cases = {
      {"carpool, per person", "10141", "3", "0", 780},
      {"food, adults and children alike", "10151", "2", "1", 960},
      {"chartered car, one price for the car", "10121", "4", "0", 1800},
      {"chartered car without persons", "10121", "0", "0", 0},
      {"custom charter", "10181", "2", "0", 3200},
      {"transfer, per trip", "10131", "5", "0", 450},
      {"WiFi, per day", "10171", "3", "0", 45},
  };
  // Each case runs under its own trace name, so a failure names the product rather than a loop
  // index.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Value reply = call(s, "/order/price", {{"sid", c.sid}, {"pnum", c.pnum}, {"pnum2", c.pnum2}});
    // ASSERT stops this case's remaining checks when the code is not "0", because a refused reply
    // carries no number to compare.
    ASSERT_EQ(codeOf(reply), "0") << reply.dump();
    // A number, as the real server sends it: the total shows it in its shortest form.
    EXPECT_TRUE(reply["data"].is_number());
    EXPECT_EQ(reply["data"], c.quote);
  }

  struct Bad {
    const char* name;
    FormFields fields;
    std::string code;
  };
  // Validation order shows here: an empty `sid` is a missing parameter (1000) while an unknown one
  // is 1007, and both a negative count and a non-numeric `pnum2` are 1006.
  const std::vector<Bad> bad = {
      {"unknown product", {{"sid", "99999"}, {"pnum", "1"}, {"pnum2", "0"}}, "1007"},
      {"no product", {{"sid", ""}, {"pnum", "1"}, {"pnum2", "0"}}, "1000"},
      {"negative count", {{"sid", "10141"}, {"pnum", "-1"}, {"pnum2", "0"}}, "1006"},
      {"count that is no number", {{"sid", "10141"}, {"pnum", "2"}, {"pnum2", "x"}}, "1006"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.name);
    Value reply = call(s, "/order/price", b.fields);
    EXPECT_EQ(codeOf(reply), b.code) << reply.dump();
    // Every refused quote carries a null `data`, not a zero price.
    EXPECT_TRUE(reply["data"].is_null());
  }
}

// The whole flow at a decimal price: quote 99.9 × 3 = 299.7, then an order with a coupon that the
// payment screen shows as 9.5 off, paying 299.7 − 9.5 = 290.2.
TEST_F(OrderEndpointsTest, QuotesAndOrdersOfADecimalPriceAreExactToTheCent) {
  auto data = StandinServer::loadData(SELVARO_STANDIN_DATA);
  ASSERT_TRUE(data);
  // The loaded data is edited in memory before the restart; the price is set as the string "99.9",
  // only on product 10141.
  for (auto& p : (*data)["catalogue"]["products"])
    if (getString(p, "id") == "10141") p["price"] = "99.9";
  startWith(*data);

  const Session s = login();
  Value quote = call(s, "/order/price", {{"sid", "10141"}, {"pnum", "3"}, {"pnum2", "0"}});
  // Comparing the dumped text checks the printed form. The plain double product of 99.9 and 3
  // prints with trailing digits, so only an exact-to-the-cent sum yields "299.7".
  EXPECT_EQ(quote["data"].dump(), "299.7");

  const std::string date = firstOpenDate(s, "10141");
  // Two adults and one child are ordered, yet the payment price matches the three-person quote,
  // since carpool prices every person alike.
  Value added = call(s, "/order/add", carOrder("10141", date, "2", "1", "WELCOME9.5"));
  ASSERT_EQ(codeOf(added), "0") << added.dump();
  const std::string id = getString(added["data"], "id");
  Value payment = call(s, "/order/payment", {{"id", id}});
  EXPECT_EQ(getString(payment["data"], "price"), "299.7");
  EXPECT_EQ(getString(payment["data"], "prfprice"), "9.5");
  EXPECT_EQ(getString(call(s, "/order/pay", {{"id", id}})["data"], "fee"), "290.2");
}

TEST_F(OrderEndpointsTest, EveryOrderCallChecksTheSessionAndItsSignature) {
  const Session s = login();
  // The sample data already holds orders for this account; later counts are compared against this
  // baseline, not against zero.
  const size_t sampleOrders = server_->orders().ordersOf("traveller").size();
  // The date is fetched with a properly signed call before the loop, so the `/order/add` case has
  // a valid date and its refusal can only come from the session check.
  const std::string date = firstOpenDate(s, "10121");
  struct Case {
    std::string path;
    FormFields own;
  };
  const std::vector<Case> cases = {
      {"/order/price", {{"sid", "10121"}, {"pnum", "2"}, {"pnum2", "0"}}},
      {"/order/add", carOrder("10121", date, "2", "0")},
      {"/order/payment", {{"id", "900001"}}},
      {"/order/pay", {{"id", "900001"}}},
  };
  // Each path is tried three ways, none of which may succeed: signed with the salt, signed without
  // the nonce, and signed correctly over a token of no session.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    FormFields fields = {{"username", s.username}, {"token", s.token}};
    fields.insert(fields.end(), c.own.begin(), c.own.end());
    std::vector<std::string> values;
    for (const auto& [name, value] : fields) values.push_back(value);

    // A copy of the values with the salt appended, the way public calls sign, which session calls
    // must not accept.
    auto withSalt = values;
    withSalt.push_back(Settings::shared().get("signing_salt"));
    EXPECT_EQ(codeOf(post(c.path, fields, withSalt)), "1001") << "signed with the salt instead of the nonce";
    EXPECT_EQ(codeOf(post(c.path, fields, values)), "1001") << "nonce left out";
    // Index 1 is the token, since `username` comes first. The stale values still end with the
    // nonce, so the signature matches the sent fields. The 102 answer therefore comes from the
    // session lookup, not from the signature check.
    FormFields stale = fields;
    stale[1].second = "0000";
    auto staleValues = values;
    staleValues[1] = "0000";
    staleValues.push_back(s.nonce);
    EXPECT_EQ(codeOf(post(c.path, stale, staleValues)), "102") << "token of no session";
  }
  // None of the refused calls placed an order.
  EXPECT_EQ(server_->orders().ordersOf("traveller").size(), sampleOrders);
}

// Three products cover a whole-car price, a coupon and a per-person price. Each order must be kept
// as sent and be shown on the pay screen with fee = price − prfprice, for example 3200 − 20 =
// 3180.
TEST_F(OrderEndpointsTest, AnAddedOrderKeepsItsFieldsAndOpensOnThePayScreen) {
  const Session s = login();
  const size_t sampleOrders = server_->orders().ordersOf("traveller").size();
  struct Case {
    const char* name;
    std::string productId, adults, children, coupon;
    std::string type, price, prfprice, fee, person;
  };
  const std::vector<Case> cases = {
      {"chartered car", "10121", "2", "1", "", "包车畅游", "1800", "0", "1800", "成人2人 儿童1人"},
      {"custom charter with a coupon", "10181", "3", "0", "QINGCONG20", "定制包车", "3200", "20", "3180", "成人3人"},
      {"carpool, per person", "10141", "2", "0", "", "结伴拼车", "520", "0", "520", "成人2人"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A date taken from the product's own booking information, so the order is not refused for its
    // date.
    const std::string date = firstOpenDate(s, c.productId);
    ASSERT_FALSE(date.empty());
    const FormFields sent = carOrder(c.productId, date, c.adults, c.children, c.coupon);
    Value added = call(s, "/order/add", sent);
    ASSERT_EQ(codeOf(added), "0") << added.dump();
    // What the form needs to open the pay screen.
    const std::string id = getString(added["data"], "id");
    EXPECT_EQ(getString(added["data"], "type"), c.type);
    ASSERT_FALSE(id.empty());
    // The sample orders used elsewhere here run up to id 900003, so a new id must be numbered
    // above them; `stoll` throws if the id is not numeric.
    EXPECT_GT(std::stoll(id), 900003) << "a new id after the sample orders";

    auto stored = server_->orders().find(id, "traveller");
    ASSERT_TRUE(stored);
    FormFields expected = {{"username", "traveller"}};
    expected.insert(expected.end(), sent.begin(), sent.end());
    // The stored fields are the account name followed by the sent fields in their sent order.
    // Token and signature are dropped, and nothing is added or reordered.
    EXPECT_EQ(stored->fields, expected) << "kept as sent, without token and signature";
    EXPECT_EQ(stored->productId, c.productId);

    const Value detail = call(s, "/order/payment", {{"id", id}})["data"];
    EXPECT_EQ(getString(detail, "id"), id);
    EXPECT_EQ(getString(detail, "type"), c.type);
    EXPECT_FALSE(getString(detail, "title").empty());
    EXPECT_EQ(getString(detail, "uname"), "李明");
    EXPECT_EQ(getString(detail, "umobile"), "13800000000");
    EXPECT_EQ(getString(detail, "uweixin"), "liming");
    EXPECT_EQ(getString(detail, "address"), "新宿站西口");
    // The pay screen joins the date and the sent `time` with one space.
    EXPECT_EQ(getString(detail, "date"), date + " 10:00");
    // The person text lists only non-zero counts, so "成人2人" has no child part when children is
    // "0".
    EXPECT_EQ(getString(detail, "person"), c.person);
    EXPECT_EQ(getString(detail, "price"), c.price);
    EXPECT_EQ(getString(detail, "prfprice"), c.prfprice);
    // A freshly added order shows "0" here; sample order 900002 in a later test shows "1".
    EXPECT_EQ(getString(detail, "confirm"), "0");
    const std::string ordid = getString(detail, "ordid");
    EXPECT_FALSE(ordid.empty());

    const Value pay = call(s, "/order/pay", {{"id", id}})["data"];
    EXPECT_EQ(getString(pay, "fee"), c.fee);
    // The pay call must report the same order number as the payment screen, so both read one
    // stored order.
    EXPECT_EQ(getString(pay, "ordid"), ordid);
    EXPECT_EQ(getString(pay, "title"), getString(detail, "title"));
  }
  // Exactly one order is kept per case; any duplicate or missing store changes this count.
  EXPECT_EQ(server_->orders().ordersOf("traveller").size(), sampleOrders + cases.size());
}

// The transfer form sends its own kind in `type`. The reply and payment type show the product
// type, while the sent kind comes back as `otype`. The detail also names an airport the form never
// sent, and the hotel and flight under longer names.
TEST_F(OrderEndpointsTest, ATransferOrderNamesItsKindAirportAndHotelAsTheHeaderReadsThem) {
  const Session s = login();
  const std::string date = firstOpenDate(s, "10131");
  Value added = call(s, "/order/add",
                     {{"id", "10131"},
                      {"uname", "李明"},
                      {"umobile", "13800000000"},
                      {"uweixin", ""},
                      {"date", date},
                      {"adult", "2"},
                      {"children", "0"},
                      {"baby", "1"},
                      {"type", "送机"},
                      {"fno", "NH963"},
                      {"hname", "新宿华盛顿酒店"},
                      {"haddress", "西新宿3-2-9"},
                      {"time", "08:00"},
                      {"pcode", ""}});
  ASSERT_EQ(codeOf(added), "0") << added.dump();
  EXPECT_EQ(getString(added["data"], "type"), "接送机");
  const Value detail = call(s, "/order/payment", {{"id", getString(added["data"], "id")}})["data"];
  EXPECT_EQ(getString(detail, "type"), "接送机");
  EXPECT_EQ(getString(detail, "otype"), "送机");
  EXPECT_EQ(getString(detail, "airport"), "成田国际机场");
  EXPECT_EQ(getString(detail, "hotel_name"), "新宿华盛顿酒店");
  EXPECT_EQ(getString(detail, "hotel_address"), "西新宿3-2-9");
  EXPECT_EQ(getString(detail, "flight_no"), "NH963");
  // Adults and babies appear and the zero child count is left out, the same rule seen on the car
  // orders.
  EXPECT_EQ(getString(detail, "person"), "成人2人 婴儿1人");
  // Two adults and a baby still cost 450, the same as the five-person quote, since this transfer
  // is priced per trip.
  EXPECT_EQ(getString(detail, "price"), "450");
}

// Each case spoils one field of an order that otherwise succeeds. It checks both the code and the
// message text, then that no refused order was kept.
TEST_F(OrderEndpointsTest, AnOrderThatCannotBePlacedIsRefusedAndNotKept) {
  const Session s = login();
  const size_t sampleOrders = server_->orders().ordersOf("traveller").size();
  const std::string date = firstOpenDate(s, "10121");
  // Blanks every field with that key but keeps it in the form; the fields are taken by value, so
  // `good` itself is never changed.
  auto without = [](FormFields fields, const std::string& name) {
    for (auto& [key, value] : fields)
      if (key == name) value = "";
    return fields;
  };
  // Replaces the value of every field with that key, also on a copy.
  auto with = [](FormFields fields, const std::string& name, const std::string& v) {
    for (auto& [key, value] : fields)
      if (key == name) value = v;
    return fields;
  };
  const FormFields good = carOrder("10121", date, "2", "0");
  struct Case {
    const char* name;
    FormFields fields;
    std::string code, message;
  };
  const std::vector<Case> cases = {
      {"unknown product", with(good, "id", "99999"), "1007", "商品不存在"},
      {"no product", without(good, "id"), "1000", "参数丢失"},
      {"no contact name", without(good, "uname"), "1000", "参数丢失"},
      {"no mobile", without(good, "umobile"), "1000", "参数丢失"},
      {"no date", without(good, "date"), "1000", "参数丢失"},
      // The booking form turns this text into "pick a date within the range".
      {"today, before the first open day", with(good, "date", StandinCalendar().date(0)), "1008", "非法的请求"},
      {"a day past the open ones", with(good, "date", StandinCalendar().date(400)), "1008", "非法的请求"},
      {"count that is no number", with(good, "adult", "two"), "1006", "参数错误"},
      {"unknown coupon", with(good, "pcode", "NOSUCHCODE"), "1009", "优惠券无效"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Value reply = call(s, "/order/add", c.fields);
    EXPECT_EQ(codeOf(reply), c.code) << reply.dump();
    EXPECT_EQ(getString(reply, "err_msg"), c.message);
  }
  // The baseline is unchanged, so none of the refused calls stored a partial order.
  EXPECT_EQ(server_->orders().ordersOf("traveller").size(), sampleOrders);
  // The unspoiled form succeeding shows that each refusal above came from its one altered field.
  EXPECT_EQ(codeOf(call(s, "/order/add", good)), "0") << "the same order with its fields whole";
}

TEST_F(OrderEndpointsTest, AnOrderIsSeenOnlyByTheAccountThatPlacedIt) {
  const Session traveller = login();
  // A second sample account with its own session, used to reach the first account's orders.
  const Session wanderer = login("wanderer", "secret456");
  const std::string date = firstOpenDate(traveller, "10121");
  Value added = call(traveller, "/order/add", carOrder("10121", date, "2", "0"));
  const std::string fresh = getString(added["data"], "id");
  ASSERT_FALSE(fresh.empty());

  struct Case {
    const char* name;
    // A reference is safe here because both sessions outlive the case table.
    const Session& session;
    std::string id;
  };
  // The sample orders split by owner: 900001 belongs to traveller and 900003 to wanderer, so each
  // account is refused the other's.
  const std::vector<Case> cases = {
      {"another's new order", wanderer, fresh},
      {"another's sample order", wanderer, "900001"},
      {"the other way round", traveller, "900003"},
      {"no such order", traveller, "123"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both the payment detail and the pay call apply the same ownership rule.
    for (const char* path : {"/order/payment", "/order/pay"}) {
      SCOPED_TRACE(path);
      Value reply = call(c.session, path, {{"id", c.id}});
      // The same answer whether the order is someone else's or missing.
      EXPECT_EQ(codeOf(reply), "1010");
      EXPECT_EQ(getString(reply, "err_msg"), "订单不存在");
      EXPECT_TRUE(reply["data"].is_null());
    }
  }
  // The owner reaches 900003, so the refusal above came from ownership, not from a missing order.
  EXPECT_EQ(codeOf(call(wanderer, "/order/payment", {{"id", "900003"}})), "0");
  // An empty id counts as a missing parameter (1000), not as an unknown order.
  EXPECT_EQ(codeOf(call(traveller, "/order/payment", {{"id", ""}})), "1000");
}

// Sample order 900001 bundles four sub-orders. Its dates are given as offsets from today and shown
// as real dates, and its totals give fee = 3150 − 150 = 3000.
TEST_F(OrderEndpointsTest, TheCombinedSampleOrderListsItsSubOrdersWithDatesFromToday) {
  const Session s = login();
  const Value detail = call(s, "/order/payment", {{"id", "900001"}})["data"];
  EXPECT_EQ(getString(detail, "type"), "组合订单");
  EXPECT_EQ(getString(detail, "price"), "3150");
  EXPECT_EQ(getString(detail, "prfprice"), "150");
  // Stored owner data stays out of the reply.
  EXPECT_FALSE(detail.contains("username"));
  const StandinCalendar calendar;
  // The top-level date is the first sub-order's date and time.
  EXPECT_EQ(getString(detail, "date"), calendar.date(10) + " 14:30");

  ASSERT_TRUE(detail["list"].is_array());
  struct Sub {
    std::string type, otype, date;
  };
  // Only transfers carry an `otype`; the car and carpool sub-orders show it empty.
  const std::vector<Sub> expected = {{"接送机", "接机", calendar.date(10) + " 14:30"},
                                     {"包车畅游", "", calendar.date(11) + " 09:00"},
                                     {"结伴拼车", "", calendar.date(12) + " 08:00"},
                                     {"接送机", "送机", calendar.date(14) + " 10:00"}};
  ASSERT_EQ(detail["list"].size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const Value& sub = detail["list"][i];
    EXPECT_EQ(getString(sub, "type"), expected[i].type);
    EXPECT_EQ(getString(sub, "otype"), expected[i].otype);
    EXPECT_EQ(getString(sub, "date"), expected[i].date);
    EXPECT_FALSE(getString(sub, "ordid").empty());
    EXPECT_FALSE(getString(sub, "person").empty());
    // The stored day offset is turned into `date` and is not sent on.
    EXPECT_FALSE(sub.contains("days_from_today"));
  }

  const Value pay = call(s, "/order/pay", {{"id", "900001"}})["data"];
  EXPECT_EQ(getString(pay, "fee"), "3000");
  // The pay call reports the combined order's own order number.
  EXPECT_EQ(getString(pay, "ordid"), "SL2026900001");
  EXPECT_EQ(getString(pay, "title"), getString(detail, "title"));

  // An order waiting for customer service says so; the pay screen then offers no payment.
  EXPECT_EQ(getString(call(s, "/order/payment", {{"id", "900002"}})["data"], "confirm"), "1");
}

// Each form variant has a sample product whose booking information picks that variant, whose quote follows its
// counts, and whose order takes exactly what that form sends; a variant field left out places no order.
TEST_F(OrderEndpointsTest, EveryFormVariantHasASampleThatQuotesAndTakesItsOrder) {
  // One row per form variant: the booking information it should report, a quote and its expected
  // price, and the fields the form sends. Each field named in variantFields must, when left out,
  // refuse the order.
  struct Case {
    const char* name;
    const char* id;
    const char* stype;
    const char* type;
    FormFields quote;   // pnum, pnum2 as the form sends them
    const char* price;  // the quote
    FormFields fields;  // what the form sends besides the contact, date and coupon
    std::vector<std::string> variantFields;
  };
  // Unused by the cases below; every row gives its own counts.
  const FormFields noCounts;
  // Worked quotes: the one-day ticket is 998 for 2 (499 each) and the two-day one 2697 for 2 + 1
  // (899 each). The ticket split by sex is 1140 for 2 + 1 (380 each). Transfer 10131 stays 450 for
  // 3, and WiFi accessories are 15 for 3.
  const Case kCases[] = {
      {"ordinary ticket",
       "10164",
       "门票(普通票券)",
       "门票",
       {{"pnum", "1"}, {"pnum2", "0"}},
       "160",
       {{"people", "1"}, {"people2", "0"}},
       {}},
      {"food",
       "10151",
       "门票(普通票券)",
       "美食娱乐",
       {{"pnum", "2"}, {"pnum2", "0"}},
       "640",
       {{"people", "2"}, {"people2", "0"}},
       {}},
      {"one-day park ticket",
       "10161",
       "门票(迪士尼单日门票)",
       "门票",
       {{"pnum", "2"}, {"pnum2", "0"}},
       "998",
       {{"people", "2"}, {"people2", "0"}, {"mptype", "迪士尼海洋"}},
       {"mptype"}},
      {"two-day park ticket",
       "10162",
       "门票(迪士尼二日门票)",
       "门票",
       {{"pnum", "2"}, {"pnum2", "1"}},
       "2697",
       {{"people", "2"}, {"people2", "1"}, {"mptype1", "迪士尼公园"}, {"mptype2", "迪士尼海洋"}},
       {"mptype1", "mptype2"}},
      {"ticket split by sex",
       "10163",
       "门票(富士急门票)",
       "门票",
       {{"pnum", "2"}, {"pnum2", "1"}},
       "1140",
       {{"people", "2"},
        {"people2", "1"},
        {"mpadult1", "1"},
        {"mpadult2", "1"},
        {"mpchildren1", "0"},
        {"mpchildren2", "1"}},
       {"mpadult1", "mpadult2", "mpchildren1", "mpchildren2"}},
      {"special ticket",
       "10261",
       "门票(大阪环球影城特殊类门票)",
       "门票",
       {{"pnum", "2"}, {"pnum2", "0"}},
       "1560",
       {{"people", "2"}, {"people2", "0"}, {"mptime", "11"}},
       {"mptime"}},
      {"airport transfer",
       "10131",
       "接送机",
       "接送机",
       {{"pnum", "3"}, {"pnum2", "0"}},
       "450",
       {{"adult", "2"},
        {"children", "1"},
        {"baby", "0"},
        {"type", "接机"},
        {"fno", "NH920"},
        {"hname", "新宿华盛顿酒店 03-3343-3111"},
        {"haddress", "西新宿3-2-9"},
        {"time", "18"}},
       {"type", "time", "fno", "hname", "haddress"}},
      {"transfer for two at most",
       "10133",
       "接送机",
       "接送机",
       {{"pnum", "2"}, {"pnum2", "0"}},
       "1280",
       {{"adult", "2"},
        {"children", "0"},
        {"baby", "0"},
        {"type", "送机"},
        {"fno", "NH963"},
        {"hname", "帝国酒店"},
        {"haddress", "千代田区内幸町1-1-1"},
        {"time", "06"}},
       {"type", "time", "fno", "hname", "haddress"}},
      {"rented WiFi",
       "10171",
       "租用型WIFI",
       "WIFI",
       {{"pnum", "3"}, {"pnum2", "0"}},
       "45",
       {{"nums", "3"},
        {"wifidate1", "2026-12-20"},
        {"wififno1", "NH920"},
        {"wifidate2", "2026-12-23"},
        {"wififno2", "NH963"}},
       {"wifidate1", "wififno1", "wifidate2", "wififno2"}},
      {"SIM-card WiFi",
       "10172",
       "电话卡WIFI",
       "WIFI",
       {{"pnum", "2"}, {"pnum2", "0"}},
       "138",
       {{"nums", "2"}, {"address", "上海市静安区南京西路1号"}},
       {"address"}},
      {"visa", "10173", "签证", "签证", {{"pnum", "1"}, {"pnum2", "0"}}, "399", {{"nums", "1"}}, {}},
      {"insurance", "10174", "保险", "保险", {{"pnum", "2"}, {"pnum2", "0"}}, "60", {{"nums", "2"}}, {}},
      {"another service", "10175", "配套服务", "配套服务", {{"pnum", "1"}, {"pnum2", "0"}}, "600", {{"nums", "1"}}, {}},
      {"WiFi of another kind", "10176", "WIFI配件", "WIFI", {{"pnum", "3"}, {"pnum2", "0"}}, "15", {{"nums", "3"}}, {}},
  };
  const Session s = login();
  // Baseline for the closing count; refused orders in the loop must not raise it.
  const size_t before = server_->orders().ordersOf("traveller").size();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Value info = call(s, "/service/order", {{"id", c.id}})["data"];
    EXPECT_EQ(getString(info, "stype"), c.stype);
    EXPECT_EQ(getString(info, "type"), c.type);
    const std::string date = firstOpenDate(s, c.id);
    ASSERT_FALSE(date.empty());

    FormFields quote = {{"sid", c.id}};
    quote.insert(quote.end(), c.quote.begin(), c.quote.end());
    // The quote is compared through textOf, so the number must print as the expected text, such as
    // "2697".
    EXPECT_EQ(textOf(call(s, "/order/price", quote)["data"]), c.price);

    // Builds the contact part, the date, the variant fields and an empty coupon. The named field
    // is left out entirely rather than blanked; an empty name leaves nothing out, since no field
    // is named so.
    auto order = [&](const std::string& without) {
      FormFields fields = {
          {"id", c.id}, {"uname", "李明"}, {"umobile", "13800000000"}, {"uweixin", ""}, {"date", date}};
      for (const auto& [name, value] : c.fields)
        if (name != without) fields.emplace_back(name, value);
      fields.emplace_back("pcode", "");
      return call(s, "/order/add", fields);
    };
    for (const auto& field : c.variantFields) {
      SCOPED_TRACE("without " + field);
      // A variant field absent from the form is a missing parameter, like the blanked fields in
      // the refusal test.
      EXPECT_EQ(getString(order(field), "err_msg"), "参数丢失");
    }
    // The complete form must then succeed, after every partial one was refused.
    const Value added = order("");
    ASSERT_EQ(codeOf(added), "0") << added.dump();
    EXPECT_EQ(getString(added["data"], "type"), c.type);
    const Value detail = call(s, "/order/payment", {{"id", getString(added["data"], "id")}})["data"];
    // The payment price equals the quote for the same counts.
    EXPECT_EQ(getString(detail, "price"), c.price);
    for (const auto& [name, value] : c.fields) {
      if (name == "type") continue;  // a transfer's kind is its otype there
      // Every other sent field must come back under the same name with the same value, including
      // counts and WiFi flight dates.
      EXPECT_EQ(getString(detail, name), value) << name;
    }
  }
  // One kept order per row: each refused partial form left nothing behind.
  EXPECT_EQ(server_->orders().ordersOf("traveller").size(), before + std::size(kCases)) << "no refused order was kept";
}

// The kind field of a transfer accepts only the two values the other tests send. Any other text,
// here 包车, is a wrong parameter rather than a missing one.
TEST_F(OrderEndpointsTest, ATransferIsAPickUpOrADropOff) {
  const Session s = login();
  const std::string date = firstOpenDate(s, "10132");
  Value refused = call(s, "/order/add",
                       {{"id", "10132"},
                        {"uname", "李明"},
                        {"umobile", "13800000000"},
                        {"uweixin", ""},
                        {"date", date},
                        {"adult", "1"},
                        {"children", "0"},
                        {"baby", "0"},
                        {"type", "包车"},
                        {"fno", "NH1"},
                        {"hname", "酒店"},
                        {"haddress", "地址"},
                        {"time", "08"},
                        {"pcode", ""}});
  // Only the message is checked here, with a fully filled form apart from the invalid kind.
  EXPECT_EQ(getString(refused, "err_msg"), "参数错误");
}

}  // namespace
}  // namespace selvaro
