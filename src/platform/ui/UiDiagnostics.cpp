/*
 * Holds one sink in a function-local static; report drops each message while none is set.
 */
#include "platform/ui/UiDiagnostics.h"

namespace selvaro {

namespace {

UiDiagnostics::Sink& sink() {
  static UiDiagnostics::Sink installed;
  return installed;
}

}  // namespace

void UiDiagnostics::setSink(Sink s) { sink() = std::move(s); }

void UiDiagnostics::report(const std::string& message) {
  if (sink()) sink()(message);
}

}  // namespace selvaro
