#include "shell/ShellHooks.h"

#include "platform/ui/Inspector.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "shell/OutOfReach.h"

namespace selvaro {

ShellHooks ShellHooks::defaults() {
  ShellHooks hooks;
  hooks.typeText = [](const std::string& field, const std::string& text) {
    Inspector inspector;
    auto found = inspector.match(field, Inspector::Kind::Field);
    if (auto refused = OutOfReach::noField(inspector, field, found)) return *refused;
    if (inspector.type(field, text)) return CommandOutcome::done(OutOfReach::byPart("typed into", found));
    // Say which key is missing, without repeating what was typed (it may be a password).
    auto target = std::dynamic_pointer_cast<TextField>(found.first());
    if (target && target->keyboardType() == KeyboardType::NumberPad)
      return CommandOutcome::failed("\"" + field + "\" takes digits only");
    return CommandOutcome::failed("\"" + field + "\" did not take the text");
  };
  hooks.isSecureField = [](const std::string& field) {
    auto target = Inspector().findField(field);
    return !target || target->secureTextEntry();
  };
  hooks.selectRow = [](long long section, long long row) {
    Inspector inspector;
    auto table = inspector.table();
    if (!table) {
      auto isTable = [](const View& v) { return dynamic_cast<const TableView*>(&v) != nullptr; };
      if (auto refused = OutOfReach::coveredView(inspector, "the table", isTable)) return *refused;
      return CommandOutcome::failed("there is no table on this screen");
    }
    table->layoutIfNeeded();
    int sections = table->numberOfSections();
    if (section >= sections) {
      return CommandOutcome::failed("the table has no section " + std::to_string(section) + " (it has " +
                                    std::to_string(sections) + ")");
    }
    int rows = table->numberOfRowsInSection(static_cast<int>(section));
    if (row >= rows) {
      return CommandOutcome::failed("section " + std::to_string(section) + " has no row " + std::to_string(row) +
                                    " (it has " + std::to_string(rows) + ")");
    }
    if (!inspector.selectRow(static_cast<int>(section), static_cast<int>(row)))
      return CommandOutcome::failed("the table does not take taps");
    return CommandOutcome::done();
  };
  return hooks;
}

}  // namespace selvaro
