#pragma once
// An airport transfer form of product 3 on the application's stack, and the steps a person takes on it.

#include <string>

#include "booking/FormDriver.h"
#include "booking/SLReserveSpliceViewController.h"
#include "booking/cells/SLSplicePersonView.h"
#include "booking/cells/SLTimeCell.h"

namespace selvaro {

// Open days 2026-12-20 to 22; the first day has its own hours.
inline std::string transferInfo(const std::string& minPeople = "1", const std::string& maxPeople = "4") {
  return R"({"id":"3","title":"成田机场接送","price":"300","type":"接送机","min_people":")" + minPeople +
         R"(","max_people":")" + maxPeople +
         R"(","open_date":["2026-12-20","2026-12-21","2026-12-22"],"first_date_open_hour":["14","15"],)"
         R"("open_hour":["9","10","11"]})";
}

class TransferForm : public FormDriver<SLReserveSpliceViewController> {
 public:
  using Form = SLReserveSpliceViewController;
  using FormDriver::FormDriver;

  void open(const std::string& info = transferInfo()) { openWith(info, "3"); }

  // A person's tap on an hour row, then the advance delay when wait is set.
  bool pickHour(int row, bool wait = true) {
    if (!inspector.selectRow(Form::kTimeSection, row)) return false;
    app.runUntilIdle();
    if (wait) app.advance(Form::kAdvanceDelay);
    return true;
  }
  // Date, first hour and the persons section open; the first quote (min_people 1) answered.
  void pickDateAndHour() {
    pickDay("2026-12-21");
    pickHour(0);
    answerQuotes("300");
  }
  std::shared_ptr<SLPersonNumberCell> counterAt(int row) const { return counter({Form::kPersonSection, row}); }
  bool count(int row, bool up = true) { return tapCounter({Form::kPersonSection, row}, up); }

  // The persons header as the table shows it now.
  std::shared_ptr<SLSplicePersonView> personsHeader() {
    table()->setContentOffset({0, 0});
    app.runUntilIdle();
    return form->splicePersonView();
  }
  // A tap on a tab of the persons header.
  bool tapTab(const std::string& title) {
    if (!personsHeader()) return false;
    bool tapped = inspector.tap(title);
    app.runUntilIdle();
    return tapped;
  }

  bool typeFlight(const std::string& flight, const std::string& hotel, const std::string& address) {
    bool ok = true;
    if (!flight.empty()) ok &= typeInto({Form::kFlightSection, 0}, "请输入航班号", flight);
    if (!hotel.empty()) ok &= typeInto({Form::kFlightSection, 1}, "请输入酒店名称及电话", hotel);
    if (!address.empty()) ok &= typeInto({Form::kFlightSection, 2}, "请输入酒店地址", address);
    return ok;
  }
  bool typeContacts(const std::string& name, const std::string& mobile, const std::string& weixin = "") {
    bool ok = true;
    if (!name.empty()) ok &= typeInto({Form::kContactSection, 1}, "请输入联系人姓名", name);
    if (!mobile.empty()) ok &= typeInto({Form::kContactSection, 2}, "请输入联系人手机号码", mobile);
    if (!weixin.empty()) ok &= typeInto({Form::kContactSection, 3}, "请输入联系人微信号", weixin);
    return ok;
  }
  bool typeCoupon(const std::string& coupon) { return typeInto({Form::kCouponSection, 0}, "请输入优惠劵", coupon); }
};

class TransferFormTest : public ::testing::Test, public TransferForm {};

}  // namespace selvaro
