// The trip list on screen: its two requests, the table it builds, pull to refresh, the card actions with their
// alerts, and the chat connection.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "app/api/Signature.h"
#include "app/session/SLThirdSDKModel.h"
#include "catalogue/SLHomeViewController.h"
#include "pay/SLPayViewController.h"
#include "platform/foundation/Dates.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "trips/detail/SLTravelDetailsViewController.h"
#include "trips/list/TripListFixture.h"
#include "trips/review/SLPingjiaVC.h"

namespace selvaro {
namespace {

using TripList = TripListFixture;

// The first request carries username, token and a signature over username, token and nonce. The
// older list is not asked for until the current reply arrives. Loading stays on across both
// requests, under a single spinner HUD.
TEST_F(TripList, AsksForCurrentThenOlderOrdersWithTheSessionSignature) {
  open();
  const std::map<std::string, std::string> expected{
      {"username", "traveller"}, {"token", "tok-1"}, {"signature", signatureOf({"traveller", "tok-1", "nonce-1"})}};
  auto current = requestsTo("/order/olist");
  ASSERT_EQ(current.size(), 1u);
  EXPECT_EQ(formOf(current[0]), expected);
  EXPECT_TRUE(requestsTo("/order/clist").empty());
  EXPECT_TRUE(list->isLoading());
  EXPECT_EQ(app.huds(), std::vector<std::string>{"spinner:加载中..."});

  answer("/order/olist", Value::array({group("2026-06-01", orders(1, "a"))}));
  auto older = requestsTo("/order/clist");
  ASSERT_EQ(older.size(), 1u);
  EXPECT_EQ(formOf(older[0]), expected);
  EXPECT_TRUE(list->isLoading());
  answer("/order/clist", Value::array());
  EXPECT_FALSE(list->isLoading());
  EXPECT_TRUE(inspector.hasText("订单a0"));
}

// Current groups of 3 and 1 orders come first, then the older group of 2, then a footer section
// with one row: four sections in all.
TEST_F(TripList, GroupsThreeOneTwoGiveTheirRowsAndAFooter) {
  openWith(Value::array({group("2026-06-01", orders(3, "a")), group("2026-06-02", orders(1, "b"))}),
           Value::array({group("2026-01-01", orders(2, "c"))}));
  auto table = list->tableView();
  // The second pass repeats the checks after reloadData and layout, so the counts must come from
  // the stored list and not from state that only the first load set up.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_EQ(table->numberOfSections(), 4);
    EXPECT_EQ(table->numberOfRowsInSection(3), 1);
    EXPECT_EQ(table->numberOfRowsInSection(1), 1);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(table->numberOfRowsInSection(2), 2);
    table->reloadData();
    table->layoutIfNeeded();
  }
  const double width = Window::screenBounds().width;
  // Card height follows a fixed aspect ratio: (width - 30) * 309 / 2010 * 4. On a 375-point screen
  // that is 345 * 309 / 2010 * 4 ≈ 212.1. The first row of a group, which also carries the group's
  // date and cities, adds 70. Later rows add 20, and the footer row is a fixed 100.
  const double card = (width - 30) * 309 / 2010 * 4;
  EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 0}).height, card + 70);
  EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 1}).height, card + 20);
  EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({3, 0}).height, 100);

  // The first card carries its group's date and the cities text with its leading space. Its date
  // line is a fixed prefix followed by the order's "date". Later cards in the group are not marked
  // first.
  auto first = cardAt(0, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->card().firstInGroup);
  EXPECT_EQ(first->card().groupDate, "2026-06-01");
  EXPECT_EQ(first->card().groupCities, " 京都");
  EXPECT_EQ(first->card().dateLine, "出发时间：2026-05-01 09:00");
  EXPECT_FALSE(cardAt(0, 1)->card().firstInGroup);
}

// A card names its type once, by its icon beside the type's word; the coloured band above and the frame behind
// its sign only decorate, as does the artwork behind the list and its header.
TEST_F(TripList, ACardReadsItsTypeOnce) {
  // render() gives the drawn text tree. The regex needs the type icon, the type word and the title
  // on consecutive lines. The loop rejects the names of the decorative images so they are never
  // read out.
  openWith(Value::array({group("2026-06-01", orders(1, "a"))}), Value::array());
  const std::string drawn = inspector.render();
  EXPECT_THAT(drawn, ::testing::ContainsRegex("\n *<baoche>\n *包车畅游\n *订单a0\n")) << drawn;
  EXPECT_THAT(drawn, ::testing::HasSubstr("查看详情"));
  for (const char* decoration : {"baoche#", "＃EC3B6E", "xingcheng"})
    EXPECT_THAT(drawn, ::testing::Not(::testing::HasSubstr(decoration))) << decoration;
}

// With no group at all there is one section holding only the empty card. With groups that have no
// orders there are two sections, the empty card and the footer. Each case pops to the root so the
// next opens a new list.
TEST_F(TripList, EmptyModes) {
  struct Case {
    const char* name;
    Value current, older;
    int sections;
  };
  const Case kCases[] = {
      {"no group at all", Value::array(), Value::array(), 1},
      {"groups without orders", Value::array({group("2026-06-01", Value::array())}),
       Value::array({group("2026-01-01", Value::array())}), 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    openWith(c.current, c.older);
    auto table = list->tableView();
    EXPECT_EQ(table->numberOfSections(), c.sections);
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_TRUE(inspector.hasText(SLCheckTravelMainViewController::kEmptyText));
    EXPECT_EQ(inspector.hasText(SLCheckTravelMainViewController::kFooterText), c.sections == 2);
    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

// Selecting the empty card pushes a city home screen, because the screen under the list is not the
// start screen.
TEST_F(TripList, EmptyCardWithoutGroupsLeadsToTheCityHome) {
  // Pushed over a screen that is not the start screen, so the shortcut makes a new city home.
  auto between = ViewController::create<SLBaseViewController>();
  nav->pushViewController(between, false);
  openWith(Value::array(), Value::array());
  ASSERT_TRUE(inspector.selectRow(0, 0));
  app.runUntilIdle();
  EXPECT_NE(std::dynamic_pointer_cast<SLHomeViewController>(nav->topViewController()), nullptr);
}

// A drag offset is negative when pulling down. 30 points is not enough and 50 is. A third pull
// while that fetch is still loading sends nothing.
TEST_F(TripList, PullOfMoreThanFortyPointsFetchesUnlessAFetchRuns) {
  openWith(Value::array({group("2026-06-01", orders(1, "a"))}), Value::array());
  auto table = list->tableView();
  table->drag(-30);
  app.runUntilIdle();
  EXPECT_EQ(requestsTo("/order/olist").size(), 1u);
  table->drag(-50);
  app.runUntilIdle();
  EXPECT_EQ(requestsTo("/order/olist").size(), 2u);
  // While that fetch runs, another pull asks nothing.
  table->drag(-50);
  app.runUntilIdle();
  EXPECT_EQ(requestsTo("/order/olist").size(), 2u);
}

// Each failure path must clear loading: an error envelope from either list, or the current request
// failing in transport. Otherwise later pulls would be ignored. For the older list, the current
// reply is answered first, since the older request only exists after it.
TEST_F(TripList, ErrorRepliesAndFailuresEndTheLoadingSoPullingAsksAgain) {
  struct Case {
    const char* name;
    const char* path;
    bool networkFailure;
  };
  const Case kCases[] = {{"current list error", "/order/olist", false},
                         {"older list error", "/order/clist", false},
                         {"current list unreachable", "/order/olist", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    openWith(Value::array({group("2026-06-01", orders(1, "a"))}), Value::array());
    list->tableView()->drag(-50);
    app.runUntilIdle();
    if (std::string(c.path) == "/order/clist")
      answer("/order/olist", Value::array({group("2026-06-01", orders(2, "b"))}));
    ASSERT_TRUE(list->isLoading());
    if (c.networkFailure)
      app.fake().fail(requestsTo(c.path).back(), "down");
    else
      reply(c.path, Value{{"err_code", "1"}, {"err_msg", "服务器忙"}});
    app.runUntilIdle();
    EXPECT_FALSE(list->isLoading());
    // The list keeps what it showed.
    EXPECT_TRUE(inspector.hasText("订单a0"));
    // Counted after the failure, so the next pull must add exactly one current request.
    const size_t before = requestsTo("/order/olist").size();
    list->tableView()->drag(-50);
    app.runUntilIdle();
    EXPECT_EQ(requestsTo("/order/olist").size(), before + 1);
    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

// A refetch over a list of three groups: the table shows the previous list until both new replies came, keeps it
// when either fails or is dropped, and never draws one list's sections over another's.
TEST_F(TripList, TheListShownIsAlwaysAWholeFetch) {
  // The groups the first open shows, in merged order. Every failing case must still show exactly
  // these.
  const std::vector<std::string> before{"2026-06-01", "2026-01-01", "2025-12-01"};
  const std::vector<std::string> after{"2026-07-01", "2026-02-01"};
  const Value newCurrent = Value::array({group("2026-07-01", orders(1, "b"))});
  const Value newOlder = Value::array({group("2026-02-01", orders(1, "e"))});
  // Answers one request picked by its index with a success envelope, unlike answer, which takes a
  // path. This lets a test reply to an earlier request after a later one went to the same path.
  auto respondTo = [&](size_t index, const Value& data) {
    app.fake().respond(index, HttpResponse{200, "application/json",
                                           Value{{"err_code", "0"}, {"err_msg", ""}, {"data", data}}.dump(), ""});
    app.runUntilIdle();
  };
  // Reads the list data the screen holds. The loop further down checks the table against that data
  // separately.
  auto shownDates = [&] {
    std::vector<std::string> shown;
    for (const auto& g : list->travelList().merged()) shown.push_back(getString(g, "date"));
    return shown;
  };
  struct Case {
    const char* name;
    std::function<void()> replies;  // after a pull asked for the current orders again
    std::vector<std::string> shown;
  };
  const Case kCases[] = {
      {"both replies", [&] { answer("/order/olist", newCurrent), answer("/order/clist", newOlder); }, after},
      {"current orders unreachable",
       [&] {
         // The current request of the refetch fails in transport, so no older request is sent and
         // the earlier pair stays.
         app.fake().fail(requestsTo("/order/olist").back(), "down");
         app.runUntilIdle();
       },
       before},
      {"current orders refused",
       [&] {
         reply("/order/olist", Value{{"err_code", "1"}, {"err_msg", "忙"}});
       },
       before},
      {"older orders unreachable after the current arrived",
       [&] {
         // The new current reply is in hand, but without its older partner it must never be shown.
         answer("/order/olist", newCurrent);
         app.fake().fail(requestsTo("/order/clist").back(), "down");
         app.runUntilIdle();
       },
       before},
      {"older orders refused after the current arrived",
       [&] {
         answer("/order/olist", newCurrent);
         reply("/order/clist", Value{{"err_code", "1"}, {"err_msg", "忙"}});
       },
       before},
      {"left between the two replies",
       [&] {
         answer("/order/olist", newCurrent);
         // The list is covered between the halves. The older reply arrives while it is hidden and
         // is not merged, so the earlier pair is still shown after the pop.
         nav->pushViewController(ViewController::create<ViewController>(), false);
         app.runUntilIdle();
         answer("/order/clist", newOlder);
         nav->popViewControllerAnimated(false);
         app.runUntilIdle();
       },
       before},
      // A second fetch starts while the first one's older orders are on their way; their replies cross.
      {"the first fetch's older orders, then the second fetch",
       [&] {
         answer("/order/olist", newCurrent);
         // A second fetch starts while the first one's older request is outstanding. The first's
         // older reply then arrives, and only the second fetch's own pair ends up shown.
         list->getTravelListInfo();
         respondTo(requestsTo("/order/clist").back(), newOlder);
         answer("/order/olist", Value::array({group("2026-08-01", orders(1, "f"))}));
         answer("/order/clist", Value::array());
       },
       {"2026-08-01"}},
      {"the second fetch's current orders before the first one's older",
       [&] {
         answer("/order/olist", newCurrent);
         // Captured before the second fetch's current reply. After that reply the second fetch
         // sends its own older request, and back() would name that one instead.
         const size_t firstOlder = requestsTo("/order/clist").back();
         list->getTravelListInfo();
         answer("/order/olist", Value::array({group("2026-08-01", orders(1, "f"))}));
         respondTo(firstOlder, newOlder);  // dropped: the second fetch asked anew
         EXPECT_EQ(shownDates(), before) << "the first fetch's older orders under the second's current";
         answer("/order/clist", Value::array());
       },
       {"2026-08-01"}},
  };
  // Each case opens a new list of three groups, pulls 50 points to start a refetch and then plays
  // its replies.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    openWith(Value::array({group("2026-06-01", orders(2, "a"))}),
             Value::array({group("2026-01-01", orders(1, "c")), group("2025-12-01", orders(1, "d"))}));
    auto table = list->tableView();
    table->drag(-50);
    app.runUntilIdle();
    c.replies();
    EXPECT_EQ(shownDates(), c.shown);
    // The table's sections are the list's groups and the footer, each with its own rows.
    const int groups = static_cast<int>(c.shown.size());
    // One section per shown group plus the footer.
    EXPECT_EQ(table->numberOfSections(), groups + 1);
    // std::min keeps the loop inside the table when the section count is wrong, leaving that
    // failure to the check above.
    for (int section = 0; section < std::min(groups, table->numberOfSections()); ++section) {
      EXPECT_EQ(table->numberOfRowsInSection(section), list->travelList().ordersIn(section)) << section;
      auto card = cardAt(section, 0);
      EXPECT_EQ(card ? card->card().groupDate : "no card", c.shown[static_cast<size_t>(section)]);
    }
    EXPECT_FALSE(list->isLoading());
    nav->popToRootViewControllerAnimated(false);
    // Clears requests a case left unanswered, such as the refetch's older request in the refused
    // cases, so they cannot reach the next case's list.
    fake_requests::failPending(app);
  }
}

// Covering the list clears the flag. Returning to it then does not refetch, so only one current
// request stays on record.
TEST_F(TripList, LeavingClearsTheRefreshFlag) {
  openWith(Value::array({group("2026-06-01", orders(1, "a"))}), Value::array());
  SLThirdSDKModel::sharedInstance().isRefresh = true;
  nav->pushViewController(ViewController::create<ViewController>(), false);
  app.runUntilIdle();
  EXPECT_FALSE(SLThirdSDKModel::sharedInstance().isRefresh);
  nav->popViewControllerAnimated(false);
  app.runUntilIdle();
  EXPECT_EQ(requestsTo("/order/olist").size(), 1u) << "no refetch for a flag raised while the list was shown";
}

TEST_F(TripList, CancelAndConfirmAskFirstAndFetchAgainOnSuccess) {
  // The clock is set to 10:00 on the group's day in UTC+8, inside the confirm window of the status
  // "21" order. Zone and clock are process-wide and are reset at the end.
  Dates::setDeviceTimeZone(std::make_shared<FixedTimeZone>(8 * 3600));
  Dates::setNowForTesting(Dates::startOf(Day{2026, 6, 1}) + std::chrono::hours(10));
  struct Case {
    const char* button;
    const char* message;
    const char* path;
    const char* toast;
  };
  const Case kCases[] = {{"取消行程", "确认取消订单?", "/order/cannel", "取消成功！"},
                         {"确认服务完成", "确认服务完成?", "/order/confirm", "确认成功！"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.button);
    Value today = Value::array({order("n1", "1"), order("n2", "0"), order("n3", "21")});
    openWith(Value::array({group("2026-06-01", today)}), Value::array());
    // Row 1 has status "0" and offers the cancel button. Row 2 has status "21" and offers the
    // confirm button. Row 0, with status "1" and no guide, is not used.
    const int row = std::string(c.path) == "/order/cannel" ? 1 : 2;
    auto card = cardAt(0, row);
    ASSERT_NE(card, nullptr);
    auto button = card->actionButton(c.button);
    ASSERT_NE(button, nullptr);

    // "否" sends nothing.
    ASSERT_TRUE(button->tap());
    auto alerts = inspector.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "提示");
    EXPECT_EQ(alerts[0]->message(), c.message);
    ASSERT_TRUE(inspector.pressAlertButton("否"));
    app.runUntilIdle();
    EXPECT_TRUE(requestsTo(c.path).empty());

    ASSERT_TRUE(button->tap());
    ASSERT_TRUE(inspector.pressAlertButton("是"));
    app.runUntilIdle();
    auto sent = requestsTo(c.path);
    ASSERT_EQ(sent.size(), 1u);
    const std::string id = row == 1 ? "n2" : "n3";
    EXPECT_EQ(formOf(sent[0]),
              (std::map<std::string, std::string>{{"username", "traveller"},
                                                  {"token", "tok-1"},
                                                  {"id", id},
                                                  {"signature", signatureOf({"traveller", "tok-1", "nonce-1", id})}}));
    const size_t fetches = requestsTo("/order/olist").size();
    // On success a toast shows, and the list asks for the current orders once more.
    answer(c.path, Value{{"id", id}});
    EXPECT_TRUE(hasToast(c.toast));
    EXPECT_EQ(requestsTo("/order/olist").size(), fetches + 1);
    nav->popToRootViewControllerAnimated(false);
    while (app.fake().pendingCount() > 0) app.fake().fail("next case");
    app.runUntilIdle();
  }
  Dates::setNowForTesting(std::nullopt);
  Dates::setDeviceTimeZone(nullptr);
}

TEST_F(TripList, AGroupOfMoreThanAHundredOrdersActsOnTheTappedOne) {
  // 150 orders in one group, so rows past 100 must still map to their own order. Cancel on row 120
  // sends m120, and pay on row 149 opens the payment screen for m149 with the order's type.
  Value many = orders(150, "m", "0");
  many[120]["bidding"] = "1";
  openWith(Value::array({group("2026-06-01", many)}), Value::array());
  ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 150);

  auto card = cardAt(0, 120);
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(card->actionButton("取消行程")->tap());
  ASSERT_TRUE(inspector.pressAlertButton("是"));
  app.runUntilIdle();
  auto sent = requestsTo("/order/cannel");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(formOf(sent[0])["id"], "m120");

  ASSERT_TRUE(cardAt(0, 149)->actionButton("立即支付")->tap());
  app.runUntilIdle();
  auto pay = std::dynamic_pointer_cast<SLPayViewController>(nav->topViewController());
  ASSERT_NE(pay, nullptr);
  EXPECT_EQ(pay->orderId(), "m149");
  EXPECT_EQ(pay->type(), "包车畅游");
}

// Keeps a button from row 2, then refetches so the group shrinks to one order. Tapping the kept
// button shows no alert, because its position no longer names an order.
TEST_F(TripList, AButtonOfAListThatShrankDoesNothing) {
  openWith(Value::array({group("2026-06-01", orders(3, "a", "0"))}), Value::array());
  auto stale = cardAt(0, 2)->actionButton("取消行程");
  ASSERT_NE(stale, nullptr);
  list->needRefresh();
  app.runUntilIdle();
  answer("/order/olist", Value::array({group("2026-06-01", orders(1, "a", "0"))}));
  answer("/order/clist", Value::array());
  stale->tap();
  app.runUntilIdle();
  EXPECT_TRUE(inspector.alerts().empty());
}

TEST_F(TripList, ChatConnectsOncePerLoginAndBadgesFollowMessages) {
  // An order with a guide and chat allowed. The list connects once with the session's rongtoken
  // and sets chat login status to 1. Two messages from the order's guid then give a badge of 2.
  // Showing the list again sends no new connection.
  Value taken = Value::array({order("g1", "1", {{"bidding", "1"}, {"allowchat", 1}, {"guid", "guide_a"}})});
  openWith(Value::array({group("2026-06-01", taken)}), Value::array());
  EXPECT_EQ(im().pendingConnects(), 1u);
  EXPECT_TRUE(im().lastTokenIs("rong-1"));
  EXPECT_EQ(UserDefaults::standard().integerForKey(keys::kChatLoginStatus), 1);
  ASSERT_TRUE(im().completeConnect(SimulatedImClient::ConnectOutcome::kSuccess));
  app.runUntilIdle();

  auto card = cardAt(0, 0);
  ASSERT_NE(card->actionButton("联系司机"), nullptr);
  EXPECT_EQ(card->badge(), nullptr);
  im().simulateIncomingMessage("guide_a", "你好");
  im().simulateIncomingMessage("guide_a", "到了");
  app.runUntilIdle();
  ASSERT_NE(cardAt(0, 0)->badge(), nullptr);
  EXPECT_EQ(cardAt(0, 0)->badge()->text(), "2");

  // Shown again: no second connection.
  nav->popToRootViewControllerAnimated(false);
  app.runUntilIdle();
  openWith(Value::array({group("2026-06-01", taken)}), Value::array());
  EXPECT_EQ(im().pendingConnects(), 0u);
}

TEST_F(TripList, AMessageArrivingOnAnotherThreadRedrawsOnTheMainThread) {
  Value taken = Value::array({order("g1", "1", {{"bidding", "1"}, {"allowchat", 1}, {"guid", "guide_a"}})});
  openWith(Value::array({group("2026-06-01", taken)}), Value::array());
  ASSERT_EQ(cardAt(0, 0)->badge(), nullptr);
  // The badge shows the unread count read from the chat client for the order's guid, here 4, not a
  // count of messages received.
  im().setUnreadCount("guide_a", 4);
  std::atomic<bool> returned{false};
  std::thread receiver([screen = list, &returned] {
    screen->onReceived(ImMessage{}, 0);
    returned = true;
    // An empty task wakes the main loop so runUntil checks `returned` again. The 10 bounds the
    // wait so a deadlock fails the test instead of hanging it.
    RunLoop::main().post([] {});  // the loop sleeps until told to look again
  });
  // The other thread waits until the main loop has redrawn.
  EXPECT_TRUE(app.runUntil([&] { return returned.load(); }, 10));
  receiver.join();
  ASSERT_NE(cardAt(0, 0)->badge(), nullptr);
  EXPECT_EQ(cardAt(0, 0)->badge()->text(), "4");
}

TEST_F(TripList, RowsAndTheChatButtonOpenTheDetailWithTheirInputs) {
  // Each way into the detail screen passes id, title, status, bidding and confirm. A row tap
  // passes the card's derived values: the raw code for an unknown status, flight_no as the title
  // of a transfer, and "3" bidding with an empty confirm for the ticket type. The chat button
  // passes the order's own status and title and enters with ENTER_STATE 1, where a row tap gives
  // 0.
  Value rows = Value::array(
      {order("t1", "77", {{"type", "接送机"}, {"flight_no", "NH12"}, {"bidding", "1"}}),
       order("c1", "1",
             {{"type", "接送机"}, {"flight_no", "NH34"}, {"bidding", "1"}, {"allowchat", 1}, {"guid", "guide_a"}}),
       order("p1", "1", {{"type", "门票"}, {"confirm", nullptr}, {"bidding", "1"}})});
  openWith(Value::array({group("2026-06-01", rows)}), Value::array());
  struct Case {
    const char* name;
    std::function<bool()> open;
    const char* id;
    const char* title;
    const char* status;
    const char* bidding;
    const char* confirm;
    int enterState;
  };
  const Case kCases[] = {
      {"row with an unknown status", [&] { return inspector.selectRow(0, 0); }, "t1", "NH12", "77", "1", "0", 0},
      {"row of a type without guides", [&] { return inspector.selectRow(0, 2); }, "p1", "订单p1", "客服确认中", "3", "",
       0},
      {"chat button", [&] { return cardAt(0, 1)->actionButton("联系司机")->tap(); }, "c1", "订单c1", "1", "1", "0", 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.open());
    app.runUntilIdle();
    auto detail = std::dynamic_pointer_cast<SLTravelDetailsViewController>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->strOrderId, c.id);
    EXPECT_EQ(detail->strTitle, c.title);
    EXPECT_EQ(detail->strStatus, c.status);
    EXPECT_EQ(detail->strBidding, c.bidding);
    EXPECT_EQ(detail->strConfirm, c.confirm);
    EXPECT_EQ(detail->ENTER_STATE, c.enterState);
    nav->popViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

TEST_F(TripList, ReviewButtonOpensTheReviewWithTheOrdersValues) {
  // The review screen receives id, type, title and service_mobile straight from the order.
  Value rows = Value::array({order("r1", "3", {{"type", "门票"}, {"title", "东京塔"}})});
  openWith(Value::array({group("2026-06-01", rows)}), Value::array());
  ASSERT_TRUE(cardAt(0, 0)->actionButton("评价")->tap());
  app.runUntilIdle();
  auto review = std::dynamic_pointer_cast<SLPingjiaVC>(nav->topViewController());
  ASSERT_NE(review, nullptr);
  EXPECT_EQ(review->strOrderId, "r1");
  EXPECT_EQ(review->strType, "门票");
  EXPECT_EQ(review->strTitle, "东京塔");
  EXPECT_EQ(review->strTel, "4000000000");
}

TEST_F(TripList, RefreshFlagRefetchesWhenShownAgain) {
  // The flag is raised while the list is covered, so showing it again fetches: two current
  // requests are on record.
  openWith(Value::array({group("2026-06-01", orders(1, "a"))}), Value::array());
  auto cover = ViewController::create<ViewController>();
  nav->pushViewController(cover, false);
  app.runUntilIdle();
  SLThirdSDKModel::sharedInstance().isRefresh = true;
  nav->popViewControllerAnimated(false);
  app.runUntilIdle();
  EXPECT_EQ(requestsTo("/order/olist").size(), 2u);
}

}  // namespace
}  // namespace selvaro
