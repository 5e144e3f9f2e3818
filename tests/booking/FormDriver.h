#pragma once
// A booking form opened the way the product page opens it (create, setId, push) over a catalogue screen on the
// application's stack, signed in, with the user API answered by the fake transport when the test says; and what
// a person does on it: pick a day, count, type into a row, tap "立即预定".

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/api/Signature.h"
#include "app/ui/SLBaseNavController.h"
#include "app/ui/SLBaseViewController.h"
#include "booking/cells/SLBlockDateCell.h"
#include "booking/cells/SLPersonNumberCell.h"
#include "booking/cells/SLReserveHeaderView.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/CalendarView.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "support/AppHarness.h"

namespace selvaro {

template <class Form>
class FormDriver {
 public:
  explicit FormDriver(AppHarness::Transport transport = AppHarness::Transport::Fake) : app(transport) {
    auto& defaults = UserDefaults::standard();
    defaults.setString("username", "lin");
    defaults.setString("token", "tk");
    defaults.setString("nonce", "nc");
    auto page = ViewController::create<SLBaseViewController>();
    page->setTitle("行程详情");
    nav = ViewController::create<SLBaseNavController>(page);
    app.window()->setRootViewController(nav);
    app.window()->makeKeyAndVisible();
    app.runUntilIdle();
  }

  // Opens the form of product `id`; its booking information is asked for.
  void show(const std::string& id) {
    form = ViewController::create<Form>();
    form->setId(id);
    nav->pushViewController(form, true);
    app.runUntilIdle();
  }
  // Opens the form of product `id` and answers its booking information.
  void openWith(const std::string& info, const std::string& id) {
    show(id);
    answer(info);
  }

  void answer(const std::string& data) {
    app.fake().respondJson(R"({"err_code":"0","err_msg":"","data":)" + data + "}");
    app.runUntilIdle();
  }
  // Answers one request of the list with data.
  void answerAt(size_t index, const std::string& data) {
    app.fake().respond(index, HttpResponse{200, "application/json", R"({"err_code":"0","data":)" + data + "}", ""});
    app.runUntilIdle();
  }
  // Answers every waiting quote with the total.
  void answerQuotes(const std::string& total) {
    while (app.fake().pendingCount() > 0 && lastPath() == "/order/price") answer(total);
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
  std::string lastToast() { return app.lastHud(); }
  // The fields plus the session's and the signature over every value and the nonce.
  static std::map<std::string, std::string> signedOrder(std::map<std::string, std::string> fields) {
    fields["username"] = "lin";
    fields["token"] = "tk";
    std::vector<std::string> array;
    for (const auto& [k, v] : fields) array.push_back(v);
    array.push_back("nc");
    fields["signature"] = signatureOf(array);
    return fields;
  }

  std::shared_ptr<TableView> table() const { return form->tableView(); }
  int rows(int section) const { return table()->numberOfRowsInSection(section); }
  // The text a section's header shows.
  std::string headerText(int section) const {
    auto header = std::dynamic_pointer_cast<SLReserveHeaderView>(form->viewForHeaderInSection(*table(), section));
    return header ? header->textField->text() : "?";
  }

  // A day on the open calendar of section 0; then the advance delay when wait is set.
  bool pickDay(const std::string& day, bool wait = true) {
    auto cell = std::dynamic_pointer_cast<SLBlockDateCell>(table()->cellForRowAtIndexPath({0, 0}));
    if (!cell || !cell->calendar->pickDay(day)) return false;
    app.runUntilIdle();
    if (wait) app.advance(Form::kAdvanceDelay);
    return true;
  }
  std::shared_ptr<SLPersonNumberCell> counter(const IndexPath& at) const {
    table()->scrollToRowAtIndexPath(at, TableViewScrollPosition::Middle, false);
    return std::dynamic_pointer_cast<SLPersonNumberCell>(table()->cellForRowAtIndexPath(at));
  }
  // One tap on a counter's plus (or minus) touch area.
  bool tapCounter(const IndexPath& at, bool up = true) {
    auto cell = counter(at);
    if (!cell || !(up ? cell->upButtonReal : cell->downButtonReal)->tap()) return false;
    app.runUntilIdle();
    return true;
  }
  // Types into the row at `at` by its placeholder, scrolled into view first as a person would.
  bool typeInto(const IndexPath& at, const std::string& placeholder, const std::string& text) {
    table()->scrollToRowAtIndexPath(at, TableViewScrollPosition::Middle, false);
    app.runUntilIdle();
    bool typed = inspector.type(placeholder, text);
    app.runUntilIdle();
    return typed;
  }
  bool reserve() {
    bool tapped = inspector.tap("立即预定");
    app.runUntilIdle();
    return tapped;
  }
  // Answers the new order and waits for the pay screen.
  template <class Pay>
  std::shared_ptr<Pay> payScreenAfter(const std::string& reply) {
    answer(reply);
    app.advance(0.3);
    return std::dynamic_pointer_cast<Pay>(nav->topViewController());
  }

  std::string total() const { return form->priceLabel() ? form->priceLabel()->text() : ""; }

  AppHarness app;
  Inspector inspector;
  std::shared_ptr<SLBaseNavController> nav;
  std::shared_ptr<Form> form;
};

}  // namespace selvaro
