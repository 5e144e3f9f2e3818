#pragma once
// Boots the app's process-wide state for a test: the main loop on a manual clock, fresh notification centre,
// user defaults and flow state in a private temporary home, the default settings, fresh simulated outside services
// and URL opener, a key window, and a FakeTransport (or a real CurlTransport for loopback tests). Everything is put
// back in the destructor.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "support/net/FakeTransport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/Window.h"

namespace selvaro {

class AppHarness {
 public:
  enum class Transport { Fake, Curl };
  explicit AppHarness(Transport transport = Transport::Fake);
  ~AppHarness();
  AppHarness(const AppHarness&) = delete;
  AppHarness& operator=(const AppHarness&) = delete;

  RunLoop& loop() { return RunLoop::main(); }
  void runUntilIdle() { RunLoop::main().runUntilIdle(); }
  void advance(double seconds) { RunLoop::main().advance(seconds); }
  // Real time, for replies from real sockets.
  bool runUntil(const std::function<bool()>& done, double seconds = 10) { return RunLoop::main().runUntil(done, seconds); }

  FakeTransport& fake() { return *fake_; }  // only with Transport::Fake
  std::shared_ptr<Window> window() { return window_; }
  const std::string& home() const { return home_; }

  // The texts of the HUDs on the key window, oldest first; a toast shows as "toast:<text>", a spinner as
  // "spinner:<text>".
  std::vector<std::string> huds() const;
  // The newest of them, or "" when none shows, so that a test expecting one fails instead of crashing.
  std::string lastHud() const;

 private:
  std::string home_;
  std::shared_ptr<FakeTransport> fake_;
  std::shared_ptr<Window> window_;
};

// Records the notifications of the given names in the order they were posted, with their text objects.
class NotificationRecorder {
 public:
  explicit NotificationRecorder(const std::vector<std::string>& names);
  struct Entry {
    std::string name;
    bool hasObject = false;
    std::string text;  // the object when it is a text
  };
  const std::vector<Entry>& entries() const { return entries_; }
  size_t count(const std::string& name) const;

 private:
  std::vector<ObserverToken> tokens_;
  std::vector<Entry> entries_;
};

}  // namespace selvaro
