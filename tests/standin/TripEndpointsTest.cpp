// The trip calls of the stand-in over loopback, as the trip list, the order detail and the review screen meet
// them: the two lists and their date groups, the detail of every order type, and the state changes of cancel,
// confirm and review, each for the signed-in account only.

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "StandinClient.h"
#include "standin/StandinCatalogue.h"

namespace selvaro {
namespace {

// One list entry, with the list it came from and the date of the group it sits in.
struct Found {
  std::string list;  // "olist" or "clist"
  std::string groupDate;
  Value entry;
};

// Builds on StandinClientTest's login, call and post. It reads orders either through the signed
// trip calls or, in statusOf, directly from the server's order store.
class TripEndpointsTest : public StandinClientTest {
 protected:
  // Both checks are EXPECT, so data is returned even when a check fails, and the caller goes on
  // with whatever it holds.
  Value groups(const StandinLogin& s, const std::string& path) {
    const Value reply = call(s, path);
    EXPECT_EQ(codeOf(reply), "0") << reply.dump();
    EXPECT_TRUE(reply["data"].is_array()) << reply.dump();
    return reply["data"];
  }

  // Where the order is listed; every order of the account is listed exactly once in the two lists.
  std::vector<Found> listed(const StandinLogin& s) {
    // Flattens "olist" and then "clist", group by group, keeping each entry's group date so a test
    // can check where an order was placed.
    std::vector<Found> found;
    for (const char* list : {"olist", "clist"})
      for (const auto& group : groups(s, std::string("/order/") + list))
        for (const auto& entry : group["list"]) found.push_back({list, getString(group, "date"), entry});
    return found;
  }
  // Fetches both lists anew on every call, so it always sees the state left by the last request.
  // The first entry with the id wins.
  std::optional<Found> find(const StandinLogin& s, const std::string& id) {
    for (auto& f : listed(s))
      if (getString(f.entry, "id") == id) return f;
    return std::nullopt;
  }

  // Calls update with an empty second argument and an edit that changes nothing, then reads
  // "status" from the order it returns. This bypasses HTTP and the account check, and gives ""
  // when no order is returned.
  std::string statusOf(const std::string& id) {
    auto order = server_->orders().update(id, "", [](StandinOrder&) {});
    return order ? getString(order->detail, "status") : "";
  }
};

TEST_F(TripEndpointsTest, ListsSplitCurrentFromFinishedOrdersInDateGroups) {
  const StandinLogin s = login();
  const auto all = listed(s);
  std::set<std::string> ids;
  for (const auto& f : all) {
    const std::string id = getString(f.entry, "id"), status = getString(f.entry, "status");
    SCOPED_TRACE(id);
    EXPECT_TRUE(ids.insert(id).second) << "listed twice";
    // These six statuses count as finished and belong in "clist"; every other status belongs in
    // "olist".
    const bool over =
        status == "4" || status == "5" || status == "8" || status == "9" || status == "10" || status == "11";
    EXPECT_EQ(f.list, over ? "clist" : "olist");
    // The first ten characters are the day, so an entry dated "2026-01-01 08:00:00" must sit in
    // the group "2026-01-01".
    EXPECT_EQ(getString(f.entry, "date").substr(0, 10), f.groupDate) << "in the group of its own day";
  }
  // With duplicates rejected above, an equal count means every order of the account appears
  // exactly once.
  EXPECT_EQ(ids.size(), server_->orders().ordersOf("traveller").size());

  // Current days soonest first, finished ones latest first, each day once.
  for (const auto& [path, ascending] : {std::pair{"/order/olist", true}, std::pair{"/order/clist", false}}) {
    SCOPED_TRACE(path);
    std::vector<std::string> dates;
    for (const auto& g : groups(s, path)) dates.push_back(getString(g, "date"));
    // At least two groups are needed for the ordering check to test anything.
    ASSERT_GE(dates.size(), 2u);
    // Strict comparisons also reject the same day appearing in two groups. The dates share one
    // format, so string order is date order.
    for (size_t i = 1; i < dates.size(); ++i)
      EXPECT_TRUE(ascending ? dates[i - 1] < dates[i] : dates[i - 1] > dates[i]);
  }

  // Two orders of one day in different cities: one group naming both, in the order they were placed.
  const std::string day = StandinCalendar().date(-20);
  // Only the group for the day 20 days back is checked; its two orders must keep the order in
  // which they were placed.
  for (const auto& g : groups(s, "/order/clist")) {
    if (getString(g, "date") != day) continue;
    EXPECT_EQ(g["citys"], Value({"东京", "大阪"}));
    ASSERT_EQ(g["list"].size(), 2u);
    EXPECT_EQ(getString(g["list"][0], "id"), "900014");
    EXPECT_EQ(getString(g["list"][1], "id"), "900015");
  }

  // The sample orders show the list every type and every status.
  std::set<std::string> types, statuses;
  // Set when some entry carries "confirm" as an explicit null rather than leaving it out.
  bool nullConfirm = false;
  for (const auto& f : all) {
    types.insert(getString(f.entry, "type"));
    statuses.insert(getString(f.entry, "status"));
    nullConfirm |= f.entry.contains("confirm") && f.entry["confirm"].is_null();
  }
  // The sample data must cover every order type and every status the lists can show.
  EXPECT_EQ(types, (std::set<std::string>{"接送机", "包车畅游", "定制包车", "自由行套餐", "结伴拼车", "门票",
                                          "美食娱乐", "配套服务", "WIFI", "签证", "保险", "组合订单"}));
  EXPECT_EQ(statuses, (std::set<std::string>{"0", "1", "3", "4", "5", "8", "9", "10", "11", "12", "21"}));
  EXPECT_TRUE(nullConfirm);
}

TEST_F(TripEndpointsTest, ListEntriesCarryWhatTheCardsDecideOn) {
  const StandinLogin s = login();
  struct Case {
    const char* id;
    Value confirm;  // absent: not listed
    const char* bidding;
    int allowchat;
    const char* guid;
    bool ltime;
  };
  // The fields are chosen to cover each combination the cards branch on: a guide with chat open or
  // closed, no guide, a null confirm, and an ltime present or absent.
  const std::vector<Case> cases = {
      {"900004", "0", "1", 1, "guide_zhangwei", false},  // a guide took it: chat with the driver
      {"900002", "1", "0", 0, "", true},                 // waiting for customer service, unpaid
      {"900009", nullptr, "0", 0, "", false},            // null confirm is passed on as null
      {"900010", "0", "0", 0, "", false},                // no guide yet
      {"900019", "0", "1", 0, "guide_zhangwei", true},   // a guide, but the chat is closed
      {"900006", "0", "0", 0, "", true},                 // unpaid: when to pay by
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const auto f = find(s, c.id);
    ASSERT_TRUE(f);
    const Value& e = f->entry;
    // "confirm" must be present even when it is null.
    ASSERT_TRUE(e.contains("confirm"));
    EXPECT_EQ(e["confirm"], c.confirm);
    EXPECT_EQ(getString(e, "bidding"), c.bidding);
    // allowchat is compared as a number, not as text.
    EXPECT_EQ(e["allowchat"], c.allowchat);
    EXPECT_EQ(getString(e, "guid"), c.guid);
    // ltime must be non-empty exactly when the case expects it.
    EXPECT_EQ(getString(e, "ltime").empty(), !c.ltime) << getString(e, "ltime");
    EXPECT_EQ(getString(e, "service_mobile"), "+86 400 820 6688");
    for (const char* key : {"type", "title", "date", "status"}) EXPECT_FALSE(getString(e, key).empty()) << key;
  }

  // A transfer names its kind and flight; a flight number the server does not know is null, not absent.
  const Value withFlight = find(s, "900004")->entry, withoutFlight = find(s, "900012")->entry;
  // 900004 is a pickup with a known flight; 900012 is a drop-off whose flight_no must be an
  // explicit null.
  EXPECT_EQ(getString(withFlight, "otype"), "接机");
  EXPECT_EQ(getString(withFlight, "flight_no"), "CA925");
  EXPECT_EQ(getString(withoutFlight, "otype"), "送机");
  ASSERT_TRUE(withoutFlight.contains("flight_no"));
  EXPECT_TRUE(withoutFlight["flight_no"].is_null());
}

TEST_F(TripEndpointsTest, EachAccountListsItsOwnOrdersAndNoneGivesNoGroup) {
  const StandinLogin newcomer = login("newcomer", "secret789");
  // An account with no orders gets empty arrays from both lists, not an error or null.
  EXPECT_EQ(groups(newcomer, "/order/olist"), Value::array());
  EXPECT_EQ(groups(newcomer, "/order/clist"), Value::array());

  const StandinLogin wanderer = login("wanderer", "secret456");
  const auto all = listed(wanderer);
  // wanderer holds exactly one order, so none of traveller's orders may leak into its lists.
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(getString(all[0].entry, "id"), "900003");
  EXPECT_EQ(groups(wanderer, "/order/olist")[0]["citys"], Value({"曼谷"}));
}

TEST_F(TripEndpointsTest, AnOrderPlacedNowIsListedUnpaidUnderItsDayAndCityUntilCancelled) {
  const StandinLogin s = login();
  // The order is placed on the first open date the service reports, so the date is always one it
  // accepts.
  const Value info = call(s, "/service/order", {{"id", "10121"}})["data"];
  const std::string date = textOf(info["open_date"][0]);
  const Value added = call(s, "/order/add",
                           {{"id", "10121"},
                            {"uname", "李明"},
                            {"umobile", "13800000000"},
                            {"uweixin", ""},
                            {"date", date},
                            {"address", "新宿站西口"},
                            {"adult", "2"},
                            {"children", "1"},
                            {"baby", "0"},
                            {"time", "10:00"},
                            {"pcode", ""}});
  // Every later step uses the id returned here.
  ASSERT_EQ(codeOf(added), "0") << added.dump();
  const std::string id = getString(added["data"], "id");

  auto f = find(s, id);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->list, "olist");
  EXPECT_EQ(f->groupDate, date);
  EXPECT_EQ(getString(f->entry, "status"), "0");
  EXPECT_EQ(getString(f->entry, "type"), "包车畅游");
  EXPECT_FALSE(getString(f->entry, "ltime").empty());
  // The group for the new day must include this service's city among its cities.
  for (const auto& g : groups(s, "/order/olist")) {
    if (getString(g, "date") != date) continue;
    EXPECT_NE(std::find(g["citys"].begin(), g["citys"].end(), Value("东京")), g["citys"].end());
  }

  const Value detail = call(s, "/order/detail", {{"id", id}})["data"];
  // The detail joins the order's date and time with a space.
  EXPECT_EQ(getString(detail, "date"), date + " 10:00");
  EXPECT_EQ(getString(detail["service"], "field6"), "每日10小时（08:00-18:00）") << "its type's service standard";
  EXPECT_EQ(getString(detail, "payfee"), "0");

  ASSERT_EQ(codeOf(call(s, "/order/cannel", {{"id", id}})), "0");
  // Cancelling moves the order to "clist" with status "5" and clears its pay-by time.
  f = find(s, id);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->list, "clist");
  EXPECT_EQ(getString(f->entry, "status"), "5");
  EXPECT_EQ(getString(f->entry, "ltime"), "");
}

TEST_F(TripEndpointsTest, TheDetailOfEveryTypeHasItsStandardGuideAndAmounts) {
  const StandinLogin s = login();
  struct Case {
    const char* id;
    const char* type;
    const char* guide;  // empty: the bidder is an empty array
    const char* payfee;
    const char* serviceKey;  // a key of the service object, or empty when the type has none
  };
  // One order of each type, with the guide, the fee and one key its service object must hold.
  const std::vector<Case> cases = {
      {"900004", "接送机", "张伟", "430", "cost_delay"},
      {"900005", "结伴拼车", "田中健", "520", "field8"},
      {"900006", "门票", "", "0", "traffic"},
      {"900007", "美食娱乐", "张伟", "960", "traffic"},
      {"900008", "配套服务", "", "120", "quitcon"},
      {"900009", "WIFI", "", "75", "cost_include"},
      {"900010", "定制包车", "", "3200", "cost_include"},
      {"900011", "自由行套餐", "", "2880", "cost_include"},
      {"900013", "包车畅游", "田中健", "1800", "field7"},
      {"900014", "签证", "", "0", "quitcon"},
      {"900015", "保险", "", "0", ""},
      {"900001", "组合订单", "", "0", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const Value reply = call(s, "/order/detail", {{"id", c.id}});
    ASSERT_EQ(codeOf(reply), "0") << reply.dump();
    const Value& d = reply["data"];
    EXPECT_EQ(getString(d, "id"), c.id);
    EXPECT_EQ(getString(d, "type"), c.type);
    EXPECT_EQ(getString(d, "payfee"), c.payfee);
    EXPECT_EQ(getString(d, "service_mobile"), "+86 400 820 6688");
    // Only the length is checked, 19 characters in the "YYYY-MM-DD HH:MM:SS" form, because the
    // placement time changes from run to run.
    EXPECT_EQ(getString(d, "time").size(), std::string("2026-01-01 08:00:00").size()) << "when it was placed";
    EXPECT_TRUE(d["travel"].is_array());
    ASSERT_TRUE(d["service"].is_object());
    // An empty serviceKey means the service object must be empty.
    if (*c.serviceKey)
      EXPECT_TRUE(d["service"].contains(c.serviceKey));
    else
      EXPECT_TRUE(d["service"].empty()) << "opens no pop-up";
    if (*c.guide) {
      ASSERT_TRUE(d["bidder"].is_object());
      EXPECT_EQ(getString(d["bidder"], "name"), c.guide);
      EXPECT_EQ(getString(d, "bidding"), "1");
      // The bidder's id must match the guid field of the detail.
      EXPECT_EQ(getString(d["bidder"], "id"), getString(d, "guid"));
    } else {
      EXPECT_EQ(d["bidder"], Value::array()) << "no guide: an empty array, as the detail expects";
      EXPECT_EQ(getString(d, "bidding"), "0");
      EXPECT_EQ(d["allowchat"], 0);
    }
    // The picture is an address on this server that answers an image.
    const std::string pic = getString(d, "pic");
    if (!pic.empty()) {
      // rfind with a start position of 0 checks a prefix, so the address must begin with this
      // server's base URL.
      ASSERT_EQ(pic.rfind(server_->baseUrl() + "/", 0), 0u) << pic;
      // The base URL is stripped so the httplib client, already bound to the server, requests just
      // the path.
      auto res = client_->Get(pic.substr(server_->baseUrl().size()).c_str());
      ASSERT_TRUE(res);
      EXPECT_EQ(res->status, 200);
      EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
    }
  }

  // What the rows read as the data gives it: all three delay entries (the client shows two) and texts whose line
  // breaks are a backslash followed by n.
  const Value transfer = call(s, "/order/detail", {{"id", "900004"}})["data"];
  // All three delay entries must be served, even though the client shows two.
  EXPECT_EQ(transfer["service"]["cost_delay"].size(), 3u);
  EXPECT_FALSE(getString(transfer, "tip").empty());
  EXPECT_EQ(getString(transfer, "flight_no"), "CA925");
  EXPECT_EQ(getString(transfer, "hotel_name"), "新宿华盛顿酒店");
  const Value carpool = call(s, "/order/detail", {{"id", "900005"}})["data"];
  // The search is for a literal backslash followed by n, two characters, not a line break.
  EXPECT_NE(getString(carpool["service"], "field8").find("\\n"), std::string::npos);
  EXPECT_EQ(getString(carpool["bidder"], "wechat"), "tanaka_ken");
}

// The steps run in order and each relies on the state the previous one left. For 900005, a review
// is refused at "21", a confirm moves it to "3", and a review then moves it to "4".
TEST_F(TripEndpointsTest, CancelConfirmAndReviewMoveAnOrderOnlyFromTheirOwnState) {
  const StandinLogin s = login();
  const FormFields review = {
      {"level", "1"}, {"star", "5"}, {"star2", "4"}, {"star3", "3"}, {"content", "司机很准时，服务周到"}};
  // Puts the id before the shared review fields.
  auto reviewOf = [&](const std::string& id) {
    FormFields f = {{"id", id}};
    f.insert(f.end(), review.begin(), review.end());
    return f;
  };
  struct Step {
    const char* name;
    std::string path;
    FormFields fields;
    std::string code;
    std::string id, statusAfter;
  };
  const std::vector<Step> steps = {
      {"cancel an unpaid order", "/order/cannel", {{"id", "900006"}}, "0", "900006", "5"},
      {"cancel it again", "/order/cannel", {{"id", "900006"}}, "1011", "900006", "5"},
      {"cancel a paid order", "/order/cannel", {{"id", "900004"}}, "1011", "900004", "1"},
      {"confirm a paid order not yet served", "/order/confirm", {{"id", "900004"}}, "1011", "900004", "1"},
      {"review before confirming", "/order/review", reviewOf("900005"), "1011", "900005", "21"},
      {"confirm the service", "/order/confirm", {{"id", "900005"}}, "0", "900005", "3"},
      {"confirm it again", "/order/confirm", {{"id", "900005"}}, "1011", "900005", "3"},
      {"review it", "/order/review", reviewOf("900005"), "0", "900005", "4"},
      {"review it again", "/order/review", reviewOf("900005"), "1011", "900005", "4"},
      {"cancel an order that does not exist", "/order/cannel", {{"id", "123"}}, "1010", "", ""},
      {"cancel without an id", "/order/cannel", {{"id", ""}}, "1000", "", ""},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const Value reply = call(s, step.path, step.fields);
    EXPECT_EQ(codeOf(reply), step.code) << reply.dump();
    // Every reply, accepted or refused, carries a non-empty err_msg.
    EXPECT_FALSE(getString(reply, "err_msg").empty());
    // Steps on unknown or empty ids have no order whose status could be checked.
    if (!step.id.empty()) {
      EXPECT_EQ(statusOf(step.id), step.statusAfter);
    }
  }
  // The review is kept with the order.
  const Value reviewed = call(s, "/order/detail", {{"id", "900005"}})["data"];
  EXPECT_EQ(getString(reviewed["review"], "content"), "司机很准时，服务周到");
  EXPECT_EQ(getString(reviewed["review"], "level"), "1");
}

TEST_F(TripEndpointsTest, AnotherAccountsOrderIsAsUnknownAsAMissingOne) {
  const StandinLogin wanderer = login("wanderer", "secret456");
  for (const char* path : {"/order/detail", "/order/cannel", "/order/confirm"}) {
    SCOPED_TRACE(path);
    // Each id is one that traveller could act on through that path (900005 waits at "21", 900006
    // is unpaid at "0"), so the refusal comes from ownership and not from the order's state.
    const char* id = std::string(path) == "/order/confirm" ? "900005" : "900006";
    const Value reply = call(wanderer, path, {{"id", id}});
    EXPECT_EQ(codeOf(reply), "1010") << reply.dump();
    EXPECT_TRUE(reply["data"].is_null());
  }
  // The refused calls left both orders where they were.
  EXPECT_EQ(statusOf("900006"), "0");
  EXPECT_EQ(statusOf("900005"), "21");
}

TEST_F(TripEndpointsTest, AReviewNeedsALevelThreeStarRatingsAndAText) {
  const StandinLogin s = login();
  // Confirming first puts 900005 at "3", where a valid review would be accepted, so each refusal
  // below is caused by its fields alone.
  ASSERT_EQ(codeOf(call(s, "/order/confirm", {{"id", "900005"}})), "0");
  struct Case {
    const char* name;
    std::string level, star, star2, star3, content, code;
  };
  // An empty level or text gives "1000"; a level outside 1 to 3, stars outside 1 to 5, or a value
  // that is not a number gives "1006".
  const std::vector<Case> cases = {
      {"no level", "", "5", "5", "5", "好", "1000"},
      {"level 0", "0", "5", "5", "5", "好", "1006"},
      {"level 4", "4", "5", "5", "5", "好", "1006"},
      {"no stars on one row", "1", "5", "0", "5", "好", "1006"},
      {"six stars", "1", "6", "5", "5", "好", "1006"},
      {"stars that are no number", "1", "5", "5", "x", "好", "1006"},
      {"a negative level", "-1", "5", "5", "5", "好", "1006"},
      {"no text", "1", "5", "5", "5", "", "1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Value reply = call(s, "/order/review",
                             {{"id", "900005"},
                              {"level", c.level},
                              {"star", c.star},
                              {"star2", c.star2},
                              {"star3", c.star3},
                              {"content", c.content}});
    EXPECT_EQ(codeOf(reply), c.code) << reply.dump();
    EXPECT_EQ(statusOf("900005"), "3") << "still waiting for its review";
  }
  // The lowest ratings are ratings, and a long text in any script is taken whole.
  std::string longText;
  // 600 repetitions of a two-character text give 1200 characters, which must come back unchanged.
  for (int i = 0; i < 600; ++i) longText += "很好";
  const Value reply =
      call(s, "/order/review",
           {{"id", "900005"}, {"level", "3"}, {"star", "1"}, {"star2", "1"}, {"star3", "1"}, {"content", longText}});
  EXPECT_EQ(codeOf(reply), "0") << reply.dump();
  EXPECT_EQ(getString(call(s, "/order/detail", {{"id", "900005"}})["data"]["review"], "content"), longText);
}

TEST_F(TripEndpointsTest, EveryTripCallChecksTheSessionAndItsSignature) {
  const StandinLogin s = login();
  struct Case {
    std::string path;
    FormFields own;
  };
  const std::vector<Case> cases = {
      {"/order/olist", {}},
      {"/order/clist", {}},
      {"/order/detail", {{"id", "900004"}}},
      {"/order/cannel", {{"id", "900006"}}},
      {"/order/confirm", {{"id", "900005"}}},
      {"/order/review",
       {{"id", "900005"}, {"level", "1"}, {"star", "5"}, {"star2", "5"}, {"star3", "5"}, {"content", "好"}}},
      {"/user/avatar", {{"avatar", "http://127.0.0.1/avatar/x.png"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // username and token come first, then the path's own fields. The values passed to post are in
    // that same order.
    FormFields fields = {{"username", s.username}, {"token", s.token}};
    fields.insert(fields.end(), c.own.begin(), c.own.end());
    std::vector<std::string> values;
    for (const auto& [name, value] : fields) values.push_back(value);

    // A correct signature ends with the session's nonce; putting the salt there must fail with
    // "1001".
    auto withSalt = values;
    withSalt.push_back(Settings::shared().get("signing_salt"));
    EXPECT_EQ(codeOf(post(c.path, fields, withSalt)), "1001") << "signed with the salt instead of the nonce";
    EXPECT_EQ(codeOf(post(c.path, fields, values)), "1001") << "nonce left out";
    // Drops the value of the last own field and then adds the nonce, so the request carries a
    // field whose value is not signed. Paths with no own fields skip this case.
    auto idLeftOut = values;
    if (idLeftOut.size() > 2) idLeftOut.pop_back();
    idLeftOut.push_back(s.nonce);
    if (values.size() > 2) {
      EXPECT_EQ(codeOf(post(c.path, fields, idLeftOut)), "1001") << "a field not signed";
    }
    // The token "0000" is swapped into both the fields and the signed values, and the nonce is
    // appended, so the refusal "102" comes from the token and not from the signature.
    FormFields stale = fields;
    stale[1].second = "0000";
    auto staleValues = values;
    staleValues[1] = "0000";
    staleValues.push_back(s.nonce);
    EXPECT_EQ(codeOf(post(c.path, stale, staleValues)), "102") << "token of no session";
  }
  // None of the refused calls changed an order or the account.
  EXPECT_EQ(statusOf("900006"), "0");
  EXPECT_EQ(statusOf("900005"), "21");
  EXPECT_EQ(server_->state().findAccount("traveller")->avatar, "");
}

TEST_F(TripEndpointsTest, TheControlRoutePlaysPaymentsGuidesAndTheEndOfAService) {
  const StandinLogin s = login();
  // The control route is posted with the plain httplib client, without login or signature.
  auto control = [&](const httplib::Params& params) { return client_->Post("/_standin/order", params); };

  // Paying 900006 and giving it a guide changes its status, bidding, guid and its detail's payfee.
  auto res = control({{"id", "900006"}, {"status", "1"}, {"guide", "guide_chenjing"}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200) << res->body;
  auto f = find(s, "900006");
  EXPECT_EQ(getString(f->entry, "status"), "1");
  EXPECT_EQ(getString(f->entry, "bidding"), "1");
  EXPECT_EQ(getString(f->entry, "guid"), "guide_chenjing");
  EXPECT_EQ(getString(call(s, "/order/detail", {{"id", "900006"}})["data"], "payfee"), "1080");

  // "null" and "none" clear the confirm and the guide again.
  ASSERT_EQ(control({{"id", "900006"}, {"confirm", "null"}, {"guide", "none"}})->status, 200);
  f = find(s, "900006");
  EXPECT_TRUE(f->entry["confirm"].is_null());
  EXPECT_EQ(getString(f->entry, "bidding"), "0");

  struct Bad {
    const char* name;
    httplib::Params params;
    int status;
  };
  // An unknown order gives 404; a value the route cannot read gives 400.
  const std::vector<Bad> bad = {
      {"no such order", {{"id", "1"}, {"status", "1"}}, 404},
      {"status that is no code", {{"id", "900006"}, {"status", "paid"}}, 400},
      {"confirm neither 0 nor 1", {{"id", "900006"}, {"confirm", "2"}}, 400},
      {"unknown guide", {{"id", "900006"}, {"guide", "nobody"}}, 400},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.name);
    auto r = control(b.params);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, b.status) << r->body;
  }
  // The status is still the "1" set by the first control call.
  EXPECT_EQ(statusOf("900006"), "1") << "a refused control changes nothing";
}

}  // namespace
}  // namespace selvaro
