#pragma once
// The ticket and food form on the shared form driver (product 5, signed in, the user API answered by the fake
// transport when the test says), with its variants' booking information, choice rows, counters and typed rows.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "booking/FormDriver.h"
#include "booking/SLReserveCateAndTicketViewController.h"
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

inline constexpr const char* kOrdinary = "门票(普通票券)";
inline constexpr const char* kOneDay = "门票(迪士尼单日门票)";
inline constexpr const char* kTwoDay = "门票(迪士尼二日门票)";
inline constexpr const char* kSexSplit = "门票(富士急门票)";
inline constexpr const char* kSpecial = "门票(大阪环球影城特殊类门票)";

struct TicketInfo {
  std::string stype = kOrdinary;
  std::string type = "门票";
  std::string minPeople = "1", maxPeople = "5", minPeople2 = "0", maxPeople2 = "4";

  // Open days 2026-12-20 to 22; hour slots 10, 11 and 13 o'clock.
  std::string json() const {
    return R"({"id":"5","title":"乐园门票","price":"480","stype":")" + stype + R"(","type":")" + type +
           R"(","min_people":")" + minPeople + R"(","max_people":")" + maxPeople + R"(","min_people2":")" + minPeople2 +
           R"(","max_people2":")" + maxPeople2 +
           R"(","open_date":["2026-12-20","2026-12-21","2026-12-22"],"open_hour":["10","11","13"]})";
  }
};

inline TicketInfo infoOf(const std::string& stype, const std::string& type = "门票") {
  TicketInfo info;
  info.stype = stype;
  info.type = type;
  return info;
}

class TicketForm : public FormDriver<SLReserveCateAndTicketViewController> {
 public:
  using Kind = SLReserveCateAndTicketViewController::SectionKind;

  explicit TicketForm(AppHarness::Transport transport = AppHarness::Transport::Fake) : FormDriver(transport) {}

  // Opens the form of product 5 and answers its booking information.
  void open(const TicketInfo& info = {}) {
    show("5");
    answer(info.json());
  }
  // The index of the first section of that kind on this form, or -1.
  int sectionOf(Kind kind) const {
    auto kinds = SLReserveCateAndTicketViewController::sectionsOf(form->variant());
    for (size_t i = 0; i < kinds.size(); ++i) {
      if (kinds[i] == kind) return static_cast<int>(i);
    }
    return -1;
  }

  // A person's tap on a choice row (a park kind or an hour slot).
  bool pickChoice(int section, int row, bool wait = true) {
    if (!inspector.selectRow(section, row)) return false;
    app.runUntilIdle();
    if (wait) app.advance(SLReserveCateAndTicketViewController::kAdvanceDelay);
    return true;
  }
  std::vector<std::string> choiceRows(int section) const {
    std::vector<std::string> out;
    for (int r = 0; r < rows(section); ++r) {
      auto cell = std::dynamic_pointer_cast<SLTimeCell>(table()->cellForRowAtIndexPath({section, r}));
      out.push_back(cell ? cell->title() + (cell->isChosen() ? "*" : "") : "?");
    }
    return out;
  }
  std::shared_ptr<SLPersonNumberCell> counter(int row) const {
    return FormDriver::counter({sectionOf(Kind::Counters), row});
  }
  // Taps a counter's plus or minus touch area n times, answering each quote with the given total.
  void count(int row, int n, bool up = true, const std::string& total = "480") {
    for (int i = 0; i < n; ++i) {
      auto cell = counter(row);
      ASSERT_NE(cell, nullptr);
      ASSERT_TRUE((up ? cell->upButtonReal : cell->downButtonReal)->tap());
      app.runUntilIdle();
      if (lastPath() == "/order/price" && app.fake().pendingCount() > 0) answer(total);
    }
  }
  // Types into a contact or coupon row by its placeholder, scrolled into view first as a person would.
  bool typeInto(const std::string& placeholder, const std::string& text) {
    int contact = sectionOf(Kind::Contact);
    const std::map<std::string, IndexPath> kRows{{"请输入联系人姓名", {contact, 1}},
                                                 {"请输入联系人手机号码", {contact, 2}},
                                                 {"请输入联系人微信号", {contact, 3}},
                                                 {"请输入优惠劵", {contact + 1, 0}}};
    auto row = kRows.find(placeholder);
    if (contact < 0 || row == kRows.end()) return false;
    return FormDriver::typeInto(row->second, placeholder, text);
  }
  void typeContacts(const std::string& name = "林", const std::string& mobile = "13800000000") {
    if (!name.empty()) {
      EXPECT_TRUE(typeInto("请输入联系人姓名", name));
    }
    if (!mobile.empty()) {
      EXPECT_TRUE(typeInto("请输入联系人手机号码", mobile));
    }
  }
};

class TicketFormTest : public ::testing::Test, public TicketForm {};

}  // namespace selvaro
