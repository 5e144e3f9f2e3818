// selvaro-standin: serves the stand-in of the company's servers on 127.0.0.1 until SIGINT or SIGTERM.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ui/TextRenderer.h"
#include "standin/StandinServer.h"

namespace {

void usage(FILE* out) {
  std::fprintf(out,
               "usage: selvaro-standin [--port N] [--data FILE] [--settings FILE] [--update none|optional|forced]"
               " [--quiet]\n"
               "  --port N         port on 127.0.0.1 (default 8610; 0 picks a free one)\n"
               "  --data FILE      sample data (default %s)\n"
               "  --settings FILE  the stand-in's own settings (default %s)\n"
               "  --update MODE    what the version checks offer (default: the data file's version.update)\n"
               "  --quiet          log only SMS codes and mode changes, not every request\n",
               SELVARO_STANDIN_DATA, SELVARO_STANDIN_CONFIG);
}

// A message of the stand-in's own on one line of stderr: the names and values it quotes come from outside, and no
// byte of theirs may move the terminal's cursor or begin a line that reads as the stand-in's.
void say(const std::string& message) {
  std::fprintf(stderr, "selvaro-standin: %s\n", selvaro::TextRenderer::printableLine(message).c_str());
}

bool parsePort(const std::string& text, int* port) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < 0 || value > 65535) return false;
  *port = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 8610;
  std::string dataPath = SELVARO_STANDIN_DATA;
  selvaro::StandinServer::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      usage(stdout);
      return 0;
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--port" && hasValue) {
      if (!parsePort(argv[++i], &port)) {
        say("bad port " + std::string(argv[i]));
        return 2;
      }
    } else if (arg == "--data" && hasValue) {
      dataPath = argv[++i];
    } else if (arg == "--settings" && hasValue) {
      options.settingsPath = argv[++i];
    } else if (arg == "--update" && hasValue) {
      options.update = selvaro::parseStandinUpdate(argv[++i]);
      if (!options.update) {
        say("--update takes none, optional or forced");
        return 2;
      }
    } else {
      usage(stderr);
      return 2;
    }
  }

  std::string error;
  auto data = selvaro::StandinServer::loadData(dataPath, &error);
  if (!data) {
    say(error);
    return 1;
  }

  // Blocked before the server's threads exist, so that they inherit the mask and only sigwait sees the signals.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  selvaro::StandinServer server(std::move(*data), options);
  for (const auto& notice : server.settings().notices()) say(notice);
  if (const std::string settingsError = server.settings().loadError(); !settingsError.empty()) {
    say(settingsError);
    return 1;
  }
  if (!server.start(port)) {
    say("cannot listen on 127.0.0.1:" + std::to_string(port));
    return 1;
  }
  std::printf("selvaro-standin listening on 127.0.0.1:%d\n", server.port());
  std::fflush(stdout);

  int received = 0;
  sigwait(&signals, &received);
  server.stop();
  return 0;
}
