/*
 * ServiceInfo renders the product JSON a form is opened with, and serviceOf varies its sub-type
 * and type. ServiceForm drives SLReserveWifiViewController through FormDriver and finds sections
 * by kind in the current variant's own section list, because each variant has different sections.
 * ServiceFormTest mixes it into a gtest fixture, so TEST_F bodies call the steps directly.
 */
#pragma once
// A service and WiFi form of product 8 on the application's stack, and the steps a person takes on it.

#include <string>

#include "booking/FormDriver.h"
#include "booking/SLReserveWifiViewController.h"

namespace selvaro {

// The two sub-types that give the rented and SIM-card variants their own sections.
inline constexpr const char* kRented = "租用型WIFI";
inline constexpr const char* kSimCard = "电话卡WIFI";

struct ServiceInfo {
  std::string stype = kRented;
  std::string type = "WIFI";  // "null": the booking information's type is null
  std::string minPeople = "1", maxPeople = "9";

  // Open days 2026-12-20 to 22 and 2026-10-24.
  std::string json() const {
    // The literal "null" becomes a JSON null; any other type is written as a quoted string.
    std::string typeJson = type == "null" ? "null" : "\"" + type + "\"";
    return R"({"id":"8","title":"日本随身WiFi","price":"30","stype":")" + stype + R"(","type":)" + typeJson +
           R"(,"min_people":")" + minPeople + R"(","max_people":")" + maxPeople +
           R"(","open_date":["2026-10-24","2026-12-20","2026-12-21","2026-12-22"]})";
  }
};

inline ServiceInfo serviceOf(const std::string& stype, const std::string& type = "WIFI") {
  ServiceInfo info;
  info.stype = stype;
  info.type = type;
  return info;
}

class ServiceForm : public FormDriver<SLReserveWifiViewController> {
 public:
  using Form = SLReserveWifiViewController;
  using FormDriver::FormDriver;
  using Kind = Form::SectionKind;

  void open(const ServiceInfo& info = {}) { openWith(info.json(), "8"); }

  // Returns the index of kind in the current variant's section list, or -1 when that variant has
  // no such section.
  int sectionOf(Kind kind) const {
    auto kinds = Form::sectionsOf(form->variant());
    for (size_t i = 0; i < kinds.size(); ++i) {
      if (kinds[i] == kind) return static_cast<int>(i);
    }
    return -1;
  }
  // Taps the quantity's plus (or minus) n times, answering each quote.
  void countTo(int n) {
    // The quantity counter is row 0 of section 1; each tap is followed by answering the quote at
    // 30 and rereading the cell, until the cell shows n.
    auto cell = counter({1, 0});
    ASSERT_NE(cell, nullptr);
    while (cell->number() != n) {
      ASSERT_TRUE(tapCounter({1, 0}, cell->number() < n));
      answerQuotes("30");
      cell = counter({1, 0});
    }
  }
  bool typeRow(Kind kind, int row, const std::string& placeholder, const std::string& text) {
    // An empty text skips the row and reports success, so cases can leave any field blank.
    return text.empty() || typeInto({sectionOf(kind), row}, placeholder, text);
  }
  bool typeContacts(const std::string& name, const std::string& mobile, const std::string& weixin = "") {
    return typeRow(Kind::Contact, 1, "请输入联系人姓名", name) &&
           typeRow(Kind::Contact, 2, "请输入联系人手机号", mobile) &&
           typeRow(Kind::Contact, 3, "请输入联系人微信", weixin);
  }
  bool typeFlights(const std::string& go, const std::string& back) {
    return typeRow(Kind::GoFlight, 0, "请输入出行航班号", go) && typeRow(Kind::BackFlight, 0, "请输入返回航班号", back);
  }
  bool typeAddress(const std::string& address) { return typeRow(Kind::Address, 0, "请输入寄送地址", address); }
  bool typeCoupon(const std::string& coupon) { return typeRow(Kind::Coupon, 0, "请输入优惠劵", coupon); }
};

class ServiceFormTest : public ::testing::Test, public ServiceForm {};

}  // namespace selvaro
