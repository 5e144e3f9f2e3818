#include "support/net/LoopbackServer.h"

#include <strings.h>

#include <chrono>
#include <stdexcept>

namespace selvaro {

std::string RecordedRequest::header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  return "";
}

std::string RecordedRequest::field(const std::string& name) const {
  for (const auto& [key, value] : form)
    if (key == name) return value;
  for (const auto& part : parts)
    if (part.name == name && part.fileName.empty()) return part.data;
  return "";
}

namespace {

RecordedRequest record(const httplib::Request& req) {
  RecordedRequest r;
  r.method = req.method;
  r.path = req.path;
  auto q = req.target.find('?');
  if (q != std::string::npos) r.query = req.target.substr(q + 1);
  for (const auto& [key, value] : req.headers) r.headers.emplace_back(key, value);
  r.remotePort = req.remote_port;
  return r;
}

}  // namespace

LoopbackServer::LoopbackServer() {
  server_.set_tcp_nodelay(true);
  // Long-lived connections, so tests and benchmarks see the client's connection reuse.
  server_.set_keep_alive_max_count(1000000);
  server_.set_keep_alive_timeout(30);

  auto plain = [this](const httplib::Request& req, httplib::Response& res) { handle(record(req), res); };
  auto withBody = [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
    RecordedRequest r = record(req);
    if (req.is_multipart_form_data()) {
      reader(
          [&](const httplib::MultipartFormData& file) {
            r.parts.push_back(MultipartPart{file.name, file.filename, file.content_type, ""});
            return true;
          },
          [&](const char* data, size_t length) {
            if (!r.parts.empty()) r.parts.back().data.append(data, length);
            return true;
          });
    } else {
      reader([&](const char* data, size_t length) {
        r.body.append(data, length);
        return true;
      });
      if (mediaType(r.header("Content-Type")) == "application/x-www-form-urlencoded") r.form = formDecode(r.body);
    }
    handle(std::move(r), res);
  };
  server_.Get(".*", plain);
  server_.Delete(".*", plain);
  server_.Options(".*", plain);
  server_.Post(".*", withBody);
  server_.Put(".*", withBody);
  server_.Patch(".*", withBody);

  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("loopback server: no free port on 127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() only acts on a running server, so the destructor must not come before the accept loop starts.
  for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

std::string LoopbackServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::on(const std::string& method, const std::string& path, Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handlers_[{method, path}] = std::move(handler);
}

void LoopbackServer::reply(const std::string& path, int status, const std::string& contentType,
                           const std::string& body) {
  Handler fixed = [status, contentType, body](const RecordedRequest&, httplib::Response& res) {
    res.status = status;
    res.set_content(body, contentType.c_str());
  };
  for (const char* method : {"GET", "POST", "PUT", "DELETE", "PATCH"}) on(method, path, fixed);
}

void LoopbackServer::handle(RecordedRequest request, httplib::Response& response) {
  Handler handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (keepRequests_) requests_.push_back(request);
    auto it = handlers_.find({request.method, request.path});
    if (it != handlers_.end()) handler = it->second;
  }
  if (!handler) {
    response.status = 404;
    response.set_content("not found", "text/plain");
    return;
  }
  handler(request, response);
}

void LoopbackServer::keepRequests(bool keep) {
  std::lock_guard<std::mutex> lock(mutex_);
  keepRequests_ = keep;
}

std::vector<RecordedRequest> LoopbackServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

size_t LoopbackServer::requestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_.size();
}

RecordedRequest LoopbackServer::lastRequest() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_.empty() ? RecordedRequest{} : requests_.back();
}

}  // namespace selvaro
