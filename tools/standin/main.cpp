// selvaro-standin: serves the stand-in of the company's servers on 127.0.0.1 until SIGINT or SIGTERM.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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
        std::fprintf(stderr, "selvaro-standin: bad port %s\n", argv[i]);
        return 2;
      }
    } else if (arg == "--data" && hasValue) {
      dataPath = argv[++i];
    } else if (arg == "--settings" && hasValue) {
      options.settingsPath = argv[++i];
    } else if (arg == "--update" && hasValue) {
      options.update = selvaro::parseStandinUpdate(argv[++i]);
      if (!options.update) {
        std::fprintf(stderr, "selvaro-standin: --update takes none, optional or forced\n");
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
    std::fprintf(stderr, "selvaro-standin: %s\n", error.c_str());
    return 1;
  }

  // Blocked before the server's threads exist, so that they inherit the mask and only sigwait sees the signals.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  selvaro::StandinServer server(std::move(*data), options);
  if (const std::string settingsError = server.settings().loadError(); !settingsError.empty()) {
    std::fprintf(stderr, "selvaro-standin: %s\n", settingsError.c_str());
    return 1;
  }
  if (!server.start(port)) {
    std::fprintf(stderr, "selvaro-standin: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::printf("selvaro-standin listening on 127.0.0.1:%d\n", server.port());
  std::fflush(stdout);

  int received = 0;
  sigwait(&signals, &received);
  server.stop();
  return 0;
}
