#include "support/AppHarness.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "app/session/SLThirdSDKModel.h"
#include "launch/AppScreens.h"
#include "net/CurlTransport.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/PromptLog.h"
#include "net/NetLoaders.h"
#include "platform/device/Location.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/PageLoader.h"
#include "sdk/OutsideServices.h"

namespace selvaro {

AppHarness::AppHarness(Transport transport) {
  char pattern[] = "/tmp/selvaro-test-XXXXXX";
  char* dir = mkdtemp(pattern);
  home_ = dir ? dir : "/tmp";
  Files::setRootForTesting(home_);
  RunLoop::resetMain(std::make_shared<ManualClock>());
  NotificationCenter::resetDefault();
  UserDefaults::resetStandard(home_ + "/defaults.json");
  Settings::reload();
  SLThirdSDKModel::resetForTesting();
  Application::reset();
  OutsideServices::reset();
  LocationManager::reset();
  UrlOpener::reset();
  PromptLog::reset();
  if (transport == Transport::Fake) {
    fake_ = std::make_shared<FakeTransport>();
    HttpTransport::setShared(fake_);
  } else {
    HttpTransport::setShared(std::make_shared<CurlTransport>());
  }
  installNetLoaders();
  // As the shell does before it launches the app.
  provideAppScreens();
  window_ = std::make_shared<Window>();
  Application::shared().setKeyWindow(window_);
}

AppHarness::~AppHarness() {
  Application::reset();
  window_.reset();
  // The transport goes before the loop so no reply is posted to a loop that is being replaced.
  PageLoader::setShared(nullptr);
  ImageLoader::setShared(nullptr);
  HttpTransport::setShared(nullptr);
  fake_.reset();
  RunLoop::resetMain(std::make_shared<ManualClock>());
  NotificationCenter::resetDefault();
  OutsideServices::reset();
  LocationManager::reset();
  UrlOpener::reset();
  PromptLog::reset();
  std::error_code ec;
  std::filesystem::remove_all(home_, ec);
}

std::vector<std::string> AppHarness::huds() const {
  std::vector<std::string> out;
  auto window = Application::shared().keyWindow();
  if (!window) return out;
  for (auto& hud : ProgressHud::hudsIn(*window))
    out.push_back(std::string(hud->mode() == ProgressHud::Mode::Text ? "toast:" : "spinner:") + hud->labelText());
  return out;
}

std::string AppHarness::lastHud() const {
  auto all = huds();
  return all.empty() ? std::string() : all.back();
}

NotificationRecorder::NotificationRecorder(const std::vector<std::string>& names) {
  for (const auto& name : names) {
    tokens_.push_back(NotificationCenter::defaultCenter().addObserver(name, [this](const Notification& n) {
      Entry e{n.name, n.object.has_value(), ""};
      if (auto* text = n.objectAs<std::string>()) e.text = *text;
      entries_.push_back(std::move(e));
    }));
  }
}

size_t NotificationRecorder::count(const std::string& name) const {
  size_t n = 0;
  for (const auto& e : entries_) n += e.name == name;
  return n;
}

}  // namespace selvaro
