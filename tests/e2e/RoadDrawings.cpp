#include "e2e/RoadDrawings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

#include "app/AppDelegate.h"
#include "e2e/ScriptRun.h"
#include "net/HttpTransport.h"
#include "platform/foundation/Settings.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/Application.h"
#include "sdk/OutsideServices.h"
#include "shell/LineSource.h"
#include "shell/Shell.h"
#include "shell/WatchedTransport.h"
#include "standin/StandinServer.h"
#include "support/AppHarness.h"

namespace selvaro::e2e {

namespace {

bool isCommand(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t\r");
  return first != std::string::npos && line[first] != '#';
}

// The script's lines for the shell; before it hands over the line after a command (or the end), the drawing that
// command led to goes to the check.
class RoadLines : public LineSource {
 public:
  using AtDrawing = std::function<void(size_t line, const std::string& command)>;
  RoadLines(std::vector<std::string> lines, AtDrawing atDrawing)
      : lines_(std::move(lines)), atDrawing_(std::move(atDrawing)) {}

  std::optional<std::string> next() override {
    if (!started_ || (next_ > 0 && isCommand(lines_[next_ - 1]))) {
      started_ = true;
      atDrawing_(next_, next_ == 0 ? "" : lines_[next_ - 1]);
    }
    if (next_ >= lines_.size()) return std::nullopt;
    return lines_[next_++];
  }
  bool echoes() const override { return true; }

 private:
  std::vector<std::string> lines_;
  AtDrawing atDrawing_;
  size_t next_ = 0;
  bool started_ = false;
};

std::optional<StandinUpdate> updateFromArgs(const std::vector<std::string>& args) {
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--update") return parseStandinUpdate(args[i + 1]);
  return std::nullopt;
}

}  // namespace

std::vector<std::string> roadNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(SELVARO_SOURCE_DIR) + "/tests/e2e/roads")) {
    if (entry.path().extension() == ".script") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string roadTestName(const std::string& road) {
  std::string name;
  for (char c : road) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

void replayRoad(const std::string& roadName, const std::function<void(const RoadDrawing&)>& check) {
  const std::string script = road(roadName);
  ASSERT_FALSE(script.empty()) << "no road " << roadName;
  std::vector<std::string> lines;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) lines.push_back(line);

  auto data = StandinServer::loadData(SELVARO_STANDIN_DATA);
  ASSERT_TRUE(data);
  StandinOptions options;
  options.quiet = true;
  options.log = [](const std::string&) {};
  options.update = updateFromArgs(standinArgsForRoad(script));
  StandinServer server(std::move(*data), options);
  ASSERT_TRUE(server.start(0));

  {
    AppHarness harness(AppHarness::Transport::Curl);
    // As the selvaro program runs the app: the real clock, every host at the stand-in.
    RunLoop::resetMain(std::make_shared<SystemClock>());
    for (const char* host : {"user_api_base", "ops_api_base", "mobile_web_base", "wechat_oauth_base",
                             "wechat_pay_api_base", "alipay_api_base"})
      Settings::shared().set(host, server.baseUrl());
    Settings::shared().set("http_timeout_seconds", "10");
    OutsideServices::shared().setReturnHandler(
        [](const std::string& url) { Application::shared().openURL(url, ""); });
    auto transport = WatchedTransport::watchShared();
    Application::shared().launch(std::make_shared<AppDelegate>(), Value::object());

    std::ostringstream out;
    size_t written = 0;
    auto since = [&] {
      std::string text = out.str().substr(written);
      written = out.str().size();
      return text;
    };
    Shell shell(out, {.transport = transport});
    auto run = [&](const std::string& command) {
      since();
      shell.execute(command, true);
      return since();
    };
    RoadLines source(lines, [&](size_t line, const std::string& command) {
      const Rendering rendering = TextRenderer::renderKeyWindow();
      RoadDrawing drawing{roadName, line, command, rendering, since(), run};
      SCOPED_TRACE(roadName + ".script:" + std::to_string(line) + ": " + command);
      check(drawing);
    });
    EXPECT_EQ(shell.run(source), 0);

    Application::shared().terminate();
    RunLoop::main().runUntilIdle();
    Application::reset();
    // The app's connections close before the server stops, or it would wait for them.
    HttpTransport::setShared(nullptr);
    RunLoop::main().runUntilIdle();
  }
  server.stop();
}

}  // namespace selvaro::e2e
