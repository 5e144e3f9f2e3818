#pragma once
// An HTTP server on 127.0.0.1 for transport and end-to-end tests: handlers can be added at any time, and every
// request is recorded as it arrived (form fields and multipart parts decoded, parts in the order sent).

#include <httplib.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "net/HttpBodies.h"
#include "net/HttpTransport.h"

namespace selvaro {

struct RecordedRequest {
  std::string method;
  std::string path;  // without the query
  std::string query;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;                  // empty for a multipart body: see parts
  FormFields form;                   // decoded when the body is form-encoded
  std::vector<MultipartPart> parts;  // in the order sent
  int remotePort = -1;               // the client's port: the same port means the same connection

  std::string header(const std::string& name) const;  // first match, case-insensitive; empty when absent
  std::string field(const std::string& name) const;   // form field or plain multipart part
};

class LoopbackServer {
 public:
  using Handler = std::function<void(const RecordedRequest&, httplib::Response&)>;

  // Listens on a free port and serves on its own thread until destroyed.
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path = "") const;  // "http://127.0.0.1:<port>" + path

  // Any thread. A path without a handler answers 404.
  void on(const std::string& method, const std::string& path, Handler handler);
  void get(const std::string& path, Handler handler) { on("GET", path, std::move(handler)); }
  void post(const std::string& path, Handler handler) { on("POST", path, std::move(handler)); }
  // A fixed reply for every request to the path, any method.
  void reply(const std::string& path, int status, const std::string& contentType, const std::string& body);

  // On by default; a benchmark turns it off so that memory stays flat.
  void keepRequests(bool keep);
  std::vector<RecordedRequest> requests() const;
  size_t requestCount() const;
  RecordedRequest lastRequest() const;  // empty when none arrived

  httplib::Server& server() { return server_; }

 private:
  void handle(RecordedRequest request, httplib::Response& response);

  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, Handler> handlers_;
  std::vector<RecordedRequest> requests_;
  bool keepRequests_ = true;
};

}  // namespace selvaro
