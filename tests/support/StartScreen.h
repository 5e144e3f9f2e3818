#pragma once
// A screen at the root of a navigation stack on the key window, and the sample traveller signed in, as fixtures
// that push screens over the start screen need them.

#include <memory>

#include "app/session/SessionRecord.h"
#include "app/ui/SLBaseNavController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/AppHarness.h"

namespace selvaro::start_screen {

// The session the fake transport's fixtures sign with.
inline void signInTraveller() {
  SessionRecord::writeLogin(Value{{"username", "traveller"}, {"token", "tok-1"}, {"nonce", "nonce-1"}}, false);
}

// The navigation stack over root, made the key window's root and laid out.
inline std::shared_ptr<SLBaseNavController> showInNav(AppHarness& app, const std::shared_ptr<ViewController>& root) {
  auto nav = ViewController::create<SLBaseNavController>(root);
  app.window()->setRootViewController(nav);
  app.window()->makeKeyAndVisible();
  app.runUntilIdle();
  return nav;
}

}  // namespace selvaro::start_screen
