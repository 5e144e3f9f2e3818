#pragma once
// How a screen opens a screen of another folder: it asks for it by what it is (`screens::Pay{orderId, type}`), and
// the folder that owns the screen has said how to build it and how to know it. So the folders of screens do not
// include each other, and the app core stays below the screens it serves. Each folder provides its screens once
// at start-up (src/launch); main thread.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace selvaro {

namespace screens {

// The start screen, the root of the navigation stack.
struct Start {};
// The home of the city the traveller is in; it starts locating at once.
struct CityHome {};
// The signed-in traveller's trips.
struct TripList {};
// One order of the trips; enterState 1 opens the chat with the guide at once.
struct TripDetail {
  std::string orderId;
  std::string type;
  std::string title;
  std::string status;
  std::string bidding;
  std::string confirm;
  int enterState = 0;
};
// The review of one order; tel is customer service's number.
struct Review {
  std::string orderId;
  std::string type;
  std::string title;
  std::string tel;
};
// The pay screen of one order, by its id and order-type name; it asks for the order's payment data at once.
struct Pay {
  std::string orderId;
  std::string type;
};

}  // namespace screens

class Screens {
 public:
  template <class Request>
  using Builder = std::function<std::shared_ptr<ViewController>(const Request&)>;

  // Said by the folder that owns Screen: how to build it for a Request, and that a Screen is what one asks for.
  template <class Request, class Screen>
  static void provide(Builder<Request> build) {
    auto& entry = entryFor<Request>();
    entry.build = std::move(build);
    entry.is = [](const ViewController& screen) { return dynamic_cast<const Screen*>(&screen) != nullptr; };
  }

  // A new screen for the request; null when no folder provides one.
  template <class Request>
  static std::shared_ptr<ViewController> make(const Request& request) {
    const auto& entry = entryFor<Request>();
    return entry.build ? entry.build(request) : nullptr;
  }

  // Whether screen is of the kind a Request asks for (for example the one below is already the city home).
  template <class Request>
  static bool is(const std::shared_ptr<ViewController>& screen) {
    const auto& entry = entryFor<Request>();
    return screen && entry.is && entry.is(*screen);
  }

 private:
  template <class Request>
  struct Entry {
    Builder<Request> build;
    bool (*is)(const ViewController&) = nullptr;
  };
  template <class Request>
  static Entry<Request>& entryFor() {
    static Entry<Request> entry;
    return entry;
  }
};

}  // namespace selvaro
