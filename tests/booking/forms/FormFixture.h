#pragma once
// A chartered-car form opened the way the product page opens it (create, setId, push) over a plain screen on the
// application's stack, signed in, with the user API answered by the fake transport when the test says.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/api/Signature.h"
#include "app/ui/SLBaseNavController.h"
#include "app/ui/SLBaseViewController.h"
#include "booking/SLReserveBlockViewController.h"
#include "booking/cells/SLBlockDateCell.h"
#include "booking/cells/SLPersonNumberCell.h"
#include "booking/cells/SLTimeCell.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/CalendarView.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Label.h"
#include "support/AppHarness.h"

namespace selvaro {

// Open days 2026-12-20 to 22; the first day has its own hours.
inline std::string bookingInfo(const std::string& minPeople = "1", const std::string& maxPeople = "4") {
  return R"({"id":"7","title":"东京包车一日游","price":"800","min_people":")" + minPeople + R"(","max_people":")" +
         maxPeople +
         R"(","open_date":["2026-12-20","2026-12-21","2026-12-22"],"first_date_open_hour":["14","15"],)"
         R"("open_hour":["9","10","11"]})";
}

class BlockForm {
 public:
  BlockForm() {
    auto& defaults = UserDefaults::standard();
    defaults.setString("username", "lin");
    defaults.setString("token", "tk");
    defaults.setString("nonce", "nc");
    // A catalogue screen beneath, as the product page is: it presents the login flow when the session expires.
    auto page = ViewController::create<SLBaseViewController>();
    page->setTitle("行程详情");
    nav = ViewController::create<SLBaseNavController>(page);
    app.window()->setRootViewController(nav);
    app.window()->makeKeyAndVisible();
    app.runUntilIdle();
  }

  // Opens the form of product 7; the booking information arrives only when given.
  void open(const std::string& info = bookingInfo()) {
    form = ViewController::create<SLReserveBlockViewController>();
    form->setId("7");
    nav->pushViewController(form, true);
    app.runUntilIdle();
    if (!info.empty()) answer(info);
  }

  // Answers the latest waiting request with data, or with an error reply.
  void answer(const std::string& data) {
    app.fake().respondJson(R"({"err_code":"0","err_msg":"","data":)" + data + "}");
    app.runUntilIdle();
  }
  // Answers one request of the list with data.
  void answerAt(size_t index, const std::string& data) {
    app.fake().respond(index, HttpResponse{200, "application/json", R"({"err_code":"0","data":)" + data + "}", ""});
    app.runUntilIdle();
  }
  void answerError(const std::string& message) {
    app.fake().respondJson(R"({"err_code":"1","err_msg":")" + message + R"(","data":null})");
    app.runUntilIdle();
  }
  std::string path(size_t index) {
    return app.fake().request(index).url.substr(Settings::shared().get("user_api_base").size());
  }
  std::string lastPath() { return path(app.fake().requestCount() - 1); }
  std::map<std::string, std::string> lastForm() {
    auto fields = app.fake().lastForm();
    return {fields.begin(), fields.end()};
  }

  std::shared_ptr<TableView> table() const { return form->tableView(); }
  int rows(int section) const { return table()->numberOfRowsInSection(section); }

  // A day on the open calendar, then the automatic advance.
  bool pickDay(const std::string& day, bool wait = true) {
    auto cell = std::dynamic_pointer_cast<SLBlockDateCell>(table()->cellForRowAtIndexPath({0, 0}));
    if (!cell || !cell->calendar->pickDay(day)) return false;
    app.runUntilIdle();
    if (wait) app.advance(SLReserveBlockViewController::kAdvanceDelay);
    return true;
  }
  // A person's tap on the hour's row.
  bool pickHour(int row, bool wait = true) {
    if (!inspector.selectRow(1, row)) return false;
    app.runUntilIdle();
    if (wait) app.advance(SLReserveBlockViewController::kAdvanceDelay);
    return true;
  }
  std::shared_ptr<SLPersonNumberCell> counter(int row) const {
    return std::dynamic_pointer_cast<SLPersonNumberCell>(table()->cellForRowAtIndexPath({2, row}));
  }
  // Date, first hour and the persons section open; the first quote (min_people 1) answered with the unit price.
  void pickDateAndHour() {
    pickDay("2026-12-21");
    pickHour(0);
    answer("800");
  }
  // Types into a row of the form by its placeholder, scrolled into view first as a person would.
  bool typeInto(const std::string& placeholder, const std::string& text) {
    static const std::map<std::string, IndexPath> kRows{{"请输入接送地点", {3, 0}},
                                                        {"请输入联系人姓名", {4, 1}},
                                                        {"请输入联系人手机号码", {4, 2}},
                                                        {"请输入联系人微信号", {4, 3}},
                                                        {"请输入优惠劵", {5, 0}}};
    auto row = kRows.find(placeholder);
    if (row == kRows.end()) return false;
    table()->scrollToRowAtIndexPath(row->second, TableViewScrollPosition::Middle, false);
    app.runUntilIdle();
    bool typed = inspector.type(placeholder, text);
    app.runUntilIdle();
    return typed;
  }
  void typeContacts(const std::string& address = "新宿站", const std::string& name = "林",
                    const std::string& mobile = "13800000000") {
    if (!address.empty()) {
      EXPECT_TRUE(typeInto("请输入接送地点", address));
    }
    if (!name.empty()) {
      EXPECT_TRUE(typeInto("请输入联系人姓名", name));
    }
    if (!mobile.empty()) {
      EXPECT_TRUE(typeInto("请输入联系人手机号码", mobile));
    }
  }

  std::string total() const { return form->priceLabel() ? form->priceLabel()->text() : ""; }

  AppHarness app;
  Inspector inspector;
  std::shared_ptr<SLBaseNavController> nav;
  std::shared_ptr<SLReserveBlockViewController> form;
};

class BlockFormTest : public ::testing::Test, public BlockForm {};

}  // namespace selvaro
