#pragma once
// A ticket and food form opened the way the product page opens it (create, setId, push) over a catalogue screen
// on the application's stack, signed in, with the user API answered by the fake transport when the test says.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/api/Signature.h"
#include "app/ui/SLBaseNavController.h"
#include "app/ui/SLBaseViewController.h"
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

class TicketForm {
 public:
  using Kind = SLReserveCateAndTicketViewController::SectionKind;

  explicit TicketForm(AppHarness::Transport transport = AppHarness::Transport::Fake) : app(transport) {
    auto& defaults = UserDefaults::standard();
    defaults.setString("username", "lin");
    defaults.setString("token", "tk");
    defaults.setString("nonce", "nc");
    // A catalogue screen beneath, as the product page is.
    auto page = ViewController::create<SLBaseViewController>();
    page->setTitle("行程详情");
    nav = ViewController::create<SLBaseNavController>(page);
    app.window()->setRootViewController(nav);
    app.window()->makeKeyAndVisible();
    app.runUntilIdle();
  }

  // Opens the form of product 5 and answers its booking information.
  void open(const TicketInfo& info = {}) {
    show("5");
    answer(info.json());
  }
  // Opens the form of a product; its booking information is asked for.
  void show(const std::string& id) {
    form = ViewController::create<SLReserveCateAndTicketViewController>();
    form->setId(id);
    nav->pushViewController(form, true);
    app.runUntilIdle();
  }

  void answer(const std::string& data) {
    app.fake().respondJson(R"({"err_code":"0","err_msg":"","data":)" + data + "}");
    app.runUntilIdle();
  }
  void answerAt(size_t index, const std::string& data) {
    app.fake().respond(index, HttpResponse{200, "application/json", R"({"err_code":"0","data":)" + data + "}", ""});
    app.runUntilIdle();
  }
  std::string path(size_t index) {
    return app.fake().request(index).url.substr(Settings::shared().get("user_api_base").size());
  }
  std::string lastPath() { return path(app.fake().requestCount() - 1); }
  size_t countOf(const std::string& p) {
    size_t n = 0;
    for (size_t i = 0; i < app.fake().requestCount(); ++i) n += path(i) == p;
    return n;
  }
  std::map<std::string, std::string> lastForm() {
    auto fields = app.fake().lastForm();
    return {fields.begin(), fields.end()};
  }
  std::string lastToast() {
    auto huds = app.huds();
    return huds.empty() ? "" : huds.back();
  }

  std::shared_ptr<TableView> table() const { return form->tableView(); }
  int rows(int section) const { return table()->numberOfRowsInSection(section); }
  // The index of the first section of that kind on this form, or -1.
  int sectionOf(Kind kind) const {
    auto kinds = SLReserveCateAndTicketViewController::sectionsOf(form->variant());
    for (size_t i = 0; i < kinds.size(); ++i) {
      if (kinds[i] == kind) return static_cast<int>(i);
    }
    return -1;
  }

  // A day on the open calendar; then the advance delay when wait is set.
  bool pickDay(const std::string& day, bool wait = true) {
    auto cell = std::dynamic_pointer_cast<SLBlockDateCell>(table()->cellForRowAtIndexPath({0, 0}));
    if (!cell || !cell->calendar->pickDay(day)) return false;
    app.runUntilIdle();
    if (wait) app.advance(SLReserveCateAndTicketViewController::kAdvanceDelay);
    return true;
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
    int section = sectionOf(Kind::Counters);
    table()->scrollToRowAtIndexPath({section, row}, TableViewScrollPosition::Middle, false);
    return std::dynamic_pointer_cast<SLPersonNumberCell>(table()->cellForRowAtIndexPath({section, row}));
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
    table()->scrollToRowAtIndexPath(row->second, TableViewScrollPosition::Middle, false);
    app.runUntilIdle();
    bool typed = inspector.type(placeholder, text);
    app.runUntilIdle();
    return typed;
  }
  void typeContacts(const std::string& name = "林", const std::string& mobile = "13800000000") {
    if (!name.empty()) {
      EXPECT_TRUE(typeInto("请输入联系人姓名", name));
    }
    if (!mobile.empty()) {
      EXPECT_TRUE(typeInto("请输入联系人手机号码", mobile));
    }
  }
  bool reserve() {
    bool tapped = inspector.tap("立即预定");
    app.runUntilIdle();
    return tapped;
  }

  std::string total() const { return form->priceLabel() ? form->priceLabel()->text() : ""; }

  AppHarness app;
  Inspector inspector;
  std::shared_ptr<SLBaseNavController> nav;
  std::shared_ptr<SLReserveCateAndTicketViewController> form;
};

class TicketFormTest : public ::testing::Test, public TicketForm {};

}  // namespace selvaro
