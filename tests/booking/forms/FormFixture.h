#pragma once
// The chartered-car form on the shared form driver (product 7, signed in, the user API answered by the fake
// transport when the test says), with its hour rows, persons counters and typed rows.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "booking/FormDriver.h"
#include "booking/SLReserveBlockViewController.h"
#include "booking/cells/SLBlockDateCell.h"
#include "booking/cells/SLPersonNumberCell.h"
#include "booking/cells/SLTimeCell.h"
#include "catalogue/SLWebViewController.h"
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

class BlockForm : public FormDriver<SLReserveBlockViewController> {
 public:
  // Opens the form of product 7; the booking information arrives only when given.
  void open(const std::string& info = bookingInfo()) {
    show("7");
    if (!info.empty()) answer(info);
  }

  // Opens the form of product 7 as the product page's "立即预定" does: the product's type, as the user API names
  // it, chooses the form.
  void openFromProductPage(const std::string& theme, const std::string& info = bookingInfo()) {
    auto page = ViewController::create<SLWebViewController>();
    page->setId("7");
    nav->pushViewController(page, false);
    app.runUntilIdle();
    page->getOrderType();
    app.runUntilIdle();
    answer(R"({"type":")" + theme + R"("})");
    form = std::dynamic_pointer_cast<SLReserveBlockViewController>(nav->topViewController());
    ASSERT_NE(form, nullptr) << theme << " opened another form";
    answer(info);
  }

  void answerError(const std::string& message) {
    app.fake().respondJson(R"({"err_code":"1","err_msg":")" + message + R"(","data":null})");
    app.runUntilIdle();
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
    return FormDriver::typeInto(row->second, placeholder, text);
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
};

class BlockFormTest : public ::testing::Test, public BlockForm {};

}  // namespace selvaro
