#pragma once
// A local stand-in of the company's servers (user API, operations API, mobile web pages, WeChat OAuth) on
// 127.0.0.1, checking every signature as the real servers do. Endpoints live in groups (AccountEndpoints,
// VersionEndpoints, ...) that register themselves with addForm/addRoute; the state of the run is in StandinState.

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"
#include "standin/OrderStore.h"
#include "standin/StandinEndpoint.h"
#include "standin/StandinPayments.h"
#include "standin/StandinSettings.h"
#include "standin/StandinState.h"

namespace selvaro {

struct StandinOptions {
  std::optional<StandinUpdate> update;          // overrides the data's "version.update"
  bool quiet = false;                           // only the lines a person needs (SMS codes, mode changes)
  std::function<void(const std::string&)> log;  // one line each; default: standard output
  std::string settingsPath;                     // the stand-in's own settings; default: config/standin.json
};

class StandinServer {
 public:
  using Options = StandinOptions;
  // The largest request body taken: room for the avatar upload, the largest thing the client sends (the PNG of an
  // edited picture of up to 2000 x 2000 pixels with alpha, stored uncompressed, plus its multipart framing).
  static constexpr size_t kMaxRequestBytes = 16u * 1024u * 1024u;
  // Paths under it control the stand-in; only a program on this machine may call them.
  static constexpr const char* kControlPrefix = "/_standin/";

  // `data` is the sample data (see data/sample.json): accounts, outside accounts, version information, catalogue
  // and orders.
  explicit StandinServer(Value data, Options options = {});
  ~StandinServer();
  StandinServer(const StandinServer&) = delete;
  StandinServer& operator=(const StandinServer&) = delete;

  // The parsed data file, or nullopt with a message.
  static std::optional<Value> loadData(const std::string& path, std::string* error = nullptr);

  // Binds 127.0.0.1:port (0 = any free port) and serves on its own thread. False when the port is taken.
  bool start(int port = 0);
  void stop();  // any thread but a handler's; waits for the serving thread
  int port() const { return port_; }
  std::string baseUrl() const;  // "http://127.0.0.1:<port>"

  // Any thread, also while serving; a path registered again replaces the earlier endpoint.
  void addForm(const std::string& path, StandinFormEndpoint endpoint);
  void addForm(const std::string& path, StandinAccess access, StandinFormHandler handler) {
    addForm(path, StandinFormEndpoint{access, std::move(handler), std::nullopt});
  }
  void addRoute(const std::string& method, const std::string& path, StandinRawHandler handler);
  // Serves every path under `prefix` that has no endpoint or route of its own; the longest prefix wins.
  void addRoutePrefix(const std::string& method, const std::string& prefix, StandinRawHandler handler);

  // For a handler that plays a server which never answers: waits until stop() begins or the time is up; true when
  // stopping.
  bool waitForStop(double seconds);

  StandinState& state() { return state_; }
  OrderStore& orders() { return orders_; }
  StandinPayments& payments() { return payments_; }
  StandinSettings& settings() { return settings_; }
  const StandinSettings& settings() const { return settings_; }
  const Value& data() const { return data_; }

  // Never give these a salt, secret, nonce, token or password.
  void log(const std::string& line) const;    // always shown
  void trace(const std::string& line) const;  // not in quiet mode

 private:
  void dispatch(const httplib::Request& req, httplib::Response& res);
  bool controlAllowed(const httplib::Request& req) const;
  void serveForm(const std::string& path, const StandinFormEndpoint& endpoint, const httplib::Request& req,
                 httplib::Response& res);

  const Value data_;
  Options options_;
  StandinSettings settings_;
  StandinState state_;
  OrderStore orders_;
  StandinPayments payments_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;

  std::mutex stopMutex_;
  std::condition_variable stopWake_;
  bool stopping_ = false;

  mutable std::mutex mutex_;
  std::map<std::string, StandinFormEndpoint> forms_;                               // POST, by path
  std::map<std::pair<std::string, std::string>, StandinRawHandler> routes_;        // method, path
  std::map<std::pair<std::string, std::string>, StandinRawHandler> prefixRoutes_;  // method, path prefix
};

}  // namespace selvaro
