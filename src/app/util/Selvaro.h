#pragma once
// The process-wide prompt: spinners and toasts on the key window, so a prompt stays above every screen,
// the presented login flow included. Prompts stack; nothing tracks them but the window itself.

#include <string>

namespace selvaro {

class Selvaro {
 public:
  static Selvaro& sharedInstance();

  // Main thread. Without a key window nothing happens.
  void showUIPromptMessage(const std::string& text, bool animated, const void* sender = nullptr);
  // A text-only toast; the most recent prompt of the key window is hidden 1.0 s later, whichever it is then.
  void showUIPromptJustMessage(const std::string& text, bool animated);
  void hideUIPromptMessage(bool animated);
  void hideAllUIPromptMessage(bool animated);
  static bool stringNullOrEmpty(const std::string& text) { return text.empty(); }

 private:
  Selvaro() = default;
};

}  // namespace selvaro
