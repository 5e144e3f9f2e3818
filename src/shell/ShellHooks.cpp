#include "shell/ShellHooks.h"

#include "platform/ui/Inspector.h"

namespace selvaro {

ShellHooks ShellHooks::defaults() {
  ShellHooks hooks;
  // The UI kit has no text fields or tables yet: say what the person pointed at instead.
  hooks.typeText = [](const std::string& field, const std::string&) {
    if (Inspector().find(field)) return CommandOutcome::failed("\"" + field + "\" is not a text field");
    return CommandOutcome::failed("no such field: \"" + field + "\"");
  };
  hooks.isSecureField = [](const std::string&) { return false; };
  hooks.selectRow = [](long long, long long) { return CommandOutcome::failed("there is no table on this screen"); };
  return hooks;
}

}  // namespace selvaro
