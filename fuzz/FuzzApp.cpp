#include "FuzzApp.h"

#include <stdlib.h>

#include <memory>

#include "net/HttpTransport.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace selvaro::fuzz {
namespace {

struct Pending : HttpRequestHandle {
  bool finished() const override { return true; }  // releasing it cancels nothing
};

class EchoTransport : public HttpTransport {
 public:
  std::unique_ptr<HttpRequestHandle> send(HttpRequest, Callback callback) override {
    HttpResponse reply{200, contentType, body, ""};
    RunLoop::main().post([callback = std::move(callback), reply = std::move(reply)] { callback(reply); });
    return std::make_unique<Pending>();
  }
  HttpResponse sendSync(HttpRequest) override { return HttpResponse{200, contentType, body, ""}; }

  std::string body;
  std::string contentType = "application/json";
};

std::shared_ptr<EchoTransport>& transport() {
  static std::shared_ptr<EchoTransport> t = std::make_shared<EchoTransport>();
  return t;
}

}  // namespace

void bootOnce() {
  static bool booted = [] {
    char pattern[] = "/tmp/selvaro-fuzz-XXXXXX";
    const char* dir = mkdtemp(pattern);
    std::string home = dir ? dir : "/tmp";
    Files::setRootForTesting(home);
    RunLoop::resetMain(std::make_shared<ManualClock>());
    NotificationCenter::resetDefault();
    UserDefaults::resetStandard(home + "/defaults.json");
    Settings::reload();
    HttpTransport::setShared(transport());
    static auto window = std::make_shared<Window>();
    Application::shared().setKeyWindow(window);
    return true;
  }();
  (void)booted;
}

void answerWith(std::string body, std::string contentType) {
  transport()->body = std::move(body);
  transport()->contentType = std::move(contentType);
}

void settle() {
  RunLoop::main().runUntilIdle();
  // Toasts hide themselves after a second; let them go so the window does not collect one per input.
  RunLoop::main().advance(5.0);
  RunLoop::main().runUntilIdle();
}

}  // namespace selvaro::fuzz
