// selvaro: the app driven from a text shell. Reads commands from the terminal (with line editing), from a pipe,
// or from a script file; piped and script lines are echoed so that the output reads as a transcript.

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/AppDelegate.h"
#include "launch/AppScreens.h"
#include "net/CurlTransport.h"
#include "net/HttpTransport.h"
#include "net/NetLoaders.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NamedFile.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/PageLoader.h"
#include "sdk/OutsideServices.h"
#include "shell/EditLineSource.h"
#include "shell/FdLineSource.h"
#include "shell/PrivateMemory.h"
#include "shell/Shell.h"
#include "shell/ShellOutput.h"
#include "shell/WatchedTransport.h"

namespace {

constexpr size_t kMaxScriptBytes = 16 * 1024 * 1024;

void usage(FILE* out) {
  std::fprintf(out,
               "usage: selvaro [--script FILE] [--config FILE] [--verbose]\n"
               "  --script FILE  run the commands in FILE (one a line, # comments) instead of reading stdin\n"
               "  --config FILE  settings file to use instead of the default (sets SELVARO_CONFIG)\n"
               "  --verbose      write the UI kit's diagnostics to stderr (off: they stay out of the transcript)\n"
               "Type `help` in the shell for its commands.\n");
}

}  // namespace

int main(int argc, char** argv) {
  selvaro::keepMemoryPrivate();
  // Paths and settings come from outside: what is said about them reaches the terminal escaped, each message on one
  // line.
  selvaro::ShellOutput err(std::cerr);
  std::string scriptPath;
  std::string configPath;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      usage(stdout);
      return 0;
    } else if (arg == "--script" && hasValue) {
      scriptPath = argv[++i];
    } else if (arg == "--verbose") {
      verbose = true;
    } else if (arg == "--config" && hasValue) {
      configPath = argv[++i];
    } else {
      usage(stderr);
      return 2;
    }
  }

  std::optional<std::istringstream> script;
  if (!scriptPath.empty()) {
    std::string error;
    auto text = selvaro::NamedFile::read(scriptPath, kMaxScriptBytes, &error);
    if (!text) {
      err.message("selvaro: cannot use the script: " + error);
      return 2;
    }
    script.emplace(std::move(*text));
  }
  if (!configPath.empty()) setenv("SELVARO_CONFIG", configPath.c_str(), 1);
  // A settings file a person names must be read; only the default one may be missing.
  const char* namedConfig = std::getenv("SELVARO_CONFIG");
  if (namedConfig && *namedConfig && !selvaro::Settings::shared().loadError().empty()) {
    err.message("selvaro: cannot use the settings file: " + selvaro::Settings::shared().loadError());
    return 2;
  }
  // The session and keys go to the data folder: one that others control is refused before anything is written.
  if (std::string why; !selvaro::Files::checkPrivateDataDir(&why)) {
    err.message("selvaro: " + why);
    return 2;
  }
  // Typed Chinese needs the terminal's character set in the line editor.
  std::setlocale(LC_CTYPE, "");
  // A key the app does not know, or one the file gives twice, is said, the start going on; a setting the app would use
  // although it is wrong (a number out of its range, a host or a signing secret nothing gives) stops the start.
  const auto settingsFound = selvaro::Settings::shared().findings();
  for (const auto& finding : settingsFound.notices) err.message("selvaro: " + finding);
  for (const auto& finding : settingsFound.unusable) err.message("selvaro: " + finding);
  if (!settingsFound.unusable.empty()) return 2;
  // A session record that cannot be read leaves the app signed out; the start goes on.
  if (const std::string why = selvaro::UserDefaults::standard().loadError(); !why.empty())
    err.message("selvaro: cannot use the session record: " + why +
                "; the app starts signed out, without its stored values");

  using namespace selvaro;
  // The real loop belongs to this thread: everything the app does runs here.
  RunLoop::main();
  if (verbose) ShellOutput::sendDiagnosticsTo(std::cerr);
  // Requests fail later with nothing but the network's message: a CA file that cannot be used is said here, once.
  if (auto curl = std::dynamic_pointer_cast<CurlTransport>(HttpTransport::shared()); curl && !curl->caError().empty())
    err.message("selvaro: setting ca_file: " + curl->caError() + "; every request fails until it is mended");
  // An outside app returning to ours opens one of our URLs; the app's delegate may install its own road.
  OutsideServices::shared().setReturnHandler([](const std::string& url) { Application::shared().openURL(url, ""); });
  // Watched from the launch on: the replies the app waits for belong to the drawing of the command that asked.
  auto transport = WatchedTransport::watchShared();
  installNetLoaders();
  // The screens first: the app's delegate asks for the start screen as it launches.
  provideAppScreens();
  Application::shared().launch(std::make_shared<AppDelegate>(), Value::object());

  int code = 0;
  {
    Shell shell(std::cout, {.transport = std::move(transport)});
    if (script) {
      StreamLineSource source(*script);
      code = shell.run(source);
    } else if (isatty(STDIN_FILENO)) {
      EditLineSource source;
      code = shell.run(source);
    } else {
      FdLineSource source(STDIN_FILENO);
      code = shell.run(source);
    }
  }

  Application::shared().terminate();
  RunLoop::main().runUntilIdle();
  // Screens and the transport go while everything they use still exists.
  Application::reset();
  PageLoader::setShared(nullptr);
  ImageLoader::setShared(nullptr);
  HttpTransport::setShared(nullptr);
  RunLoop::main().runUntilIdle();
  return code;
}
