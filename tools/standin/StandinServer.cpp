#include "standin/StandinServer.h"

#include <libxml/parser.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>

#include "app/api/Signature.h"
#include "net/HttpBodies.h"
#include "platform/foundation/Files.h"
#include "standin/AccountEndpoints.h"
#include "standin/AlipayEndpoints.h"
#include "standin/AvatarEndpoints.h"
#include "standin/CatalogueEndpoints.h"
#include "standin/OrderEndpoints.h"
#include "standin/PayNotifyEndpoints.h"
#include "standin/TripEndpoints.h"
#include "standin/VersionEndpoints.h"
#include "standin/WeChatEndpoints.h"
#include "standin/WeChatPayEndpoints.h"

namespace selvaro {
namespace {

// The real server answers its JSON as HTML.
constexpr const char* kEnvelopeType = "text/html; charset=utf-8";

void writeEnvelope(httplib::Response& res, const StandinReply& reply) {
  Value envelope = {{"err_code", reply.errCode}, {"err_msg", reply.errMsg}, {"data", reply.data}};
  res.set_content(toJsonText(envelope), kEnvelopeType);
}

FormFields fieldsOf(const httplib::Request& req) {
  if (req.is_multipart_form_data()) {
    FormFields fields;
    for (const auto& [name, part] : req.files)
      if (part.filename.empty()) fields.emplace_back(name, part.content);
    return fields;
  }
  if (mediaType(req.get_header_value("Content-Type")) == "application/x-www-form-urlencoded")
    return formDecode(req.body);
  return {};
}

// The signature array the caller must have built: the signed fields' values plus the salt or the nonce.
// It is sorted before hashing, so the order rebuilt here does not matter.
std::vector<std::string> signatureArray(const FormFields& fields, const std::optional<std::vector<std::string>>& only,
                                        const std::string& secret) {
  std::vector<std::string> array;
  for (const auto& [name, value] : fields) {
    if (name == "signature") continue;
    if (only && std::find(only->begin(), only->end(), name) == only->end()) continue;
    array.push_back(value);
  }
  array.push_back(secret);
  return array;
}

// One thread per connection, made when no idle one is waiting. The library's fixed pool lets idle keep-alive
// connections hold every worker, so that a client with more requests in flight than workers stalls until one of
// them times out. Past the cap, connections wait for a thread.
class ConnectionThreads : public httplib::TaskQueue {
 public:
  static constexpr size_t kMaxThreads = 256;

  void enqueue(std::function<void()> job) override {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    if (jobs_.size() > idle_ && threads_.size() < kMaxThreads) {
      threads_.emplace_back([this] { work(); });
    } else {
      wake_.notify_one();
    }
  }

  void shutdown() override {
    std::vector<std::thread> threads;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      threads.swap(threads_);
    }
    wake_.notify_all();
    for (auto& t : threads) t.join();
  }

 private:
  void work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      ++idle_;
      wake_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
      --idle_;
      // Connections already accepted are still served when stopping: the library closes them quickly then.
      if (jobs_.empty()) return;
      auto job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  size_t idle_ = 0;
  bool stopping_ = false;
};

// The host part of a Host header or of an origin's authority, without the port: "[::1]:8610" -> "[::1]".
std::string hostOnly(const std::string& authority) {
  if (!authority.empty() && authority.front() == '[') return authority.substr(0, authority.find(']') + 1);
  return authority.substr(0, authority.find(':'));
}

bool isLoopbackName(const std::string& host) {
  std::string lower = host;
  for (auto& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower == "127.0.0.1" || lower == "localhost" || lower == "[::1]";
}

// Reads the body of `req` into it (its files for a multipart body, its params for a form), up to the largest the
// stand-in takes. 0 when it is whole, else the HTTP status to answer.
int readBody(const httplib::ContentReader& read, httplib::Request& req) {
  size_t taken = 0;
  bool tooLarge = false;
  auto fits = [&](size_t size) {
    taken += size;
    tooLarge = taken > StandinServer::kMaxRequestBytes;
    return !tooLarge;
  };
  bool complete = false;
  if (req.is_multipart_form_data()) {
    auto part = req.files.end();
    complete = read(
        [&](const httplib::MultipartFormData& header) {
          part = req.files.emplace(header.name, header);
          return true;
        },
        [&](const char* data, size_t size) {
          if (!fits(size)) return false;
          if (part != req.files.end()) part->second.content.append(data, size);
          return true;
        });
  } else {
    complete = read([&](const char* data, size_t size) {
      if (!fits(size)) return false;
      req.body.append(data, size);
      return true;
    });
    if (complete && mediaType(req.get_header_value("Content-Type")) == "application/x-www-form-urlencoded")
      for (auto& [name, value] : formDecode(req.body)) req.params.emplace(std::move(name), std::move(value));
  }
  if (complete) return 0;
  // The library stops at once at a declared length above its limit, without handing over a byte.
  return tooLarge || req.get_header_value<uint64_t>("Content-Length") > StandinServer::kMaxRequestBytes ? 413 : 400;
}

void defaultLog(const std::string& line) {
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

StandinServer::StandinServer(Value data, Options options)
    : data_(std::move(data)),
      options_(std::move(options)),
      settings_(options_.settingsPath),
      state_(data_),
      orders_(data_) {
  // The WeChat Pay messages are parsed on the connection threads, and libxml2 must have set itself up once before
  // threads use it; the threads start after this.
  xmlInitParser();
  if (!options_.log) options_.log = defaultLog;
  if (options_.update) state_.setUpdate(*options_.update);

  server_.set_tcp_nodelay(true);
  server_.new_task_queue = [] { return new ConnectionThreads; };
  // Bodies larger than any the client sends are refused (413) before they are read.
  server_.set_payload_max_length(kMaxRequestBytes);
  // The library's default (SO_REUSEPORT) would let a second stand-in share the port instead of failing to start.
  server_.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { dispatch(req, res); });
  // cpp-httplib answers 413 to a form post above 8 KB before a plain handler sees it, and a long review is more;
  // the company's servers take far more, so the body is read here.
  server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) {
    httplib::Request whole = req;
    if (const int failure = readBody(read, whole)) {
      res.status = failure;
      trace("POST " + req.path + " -> " + std::to_string(failure));
      return;
    }
    dispatch(whole, res);
  });

  // Each group adds its endpoints; a new group is one more line here.
  addAccountEndpoints(*this);
  addVersionEndpoints(*this);
  addWeChatEndpoints(*this);
  addWeChatPayEndpoints(*this);
  addAlipayEndpoints(*this);
  addCatalogueEndpoints(*this);
  addOrderEndpoints(*this);
  addTripEndpoints(*this);
  addAvatarEndpoints(*this);
  addPayNotifyEndpoints(*this);
}

StandinServer::~StandinServer() { stop(); }

std::optional<Value> StandinServer::loadData(const std::string& path, std::string* error) {
  auto text = Files::read(path);
  if (!text) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  auto data = parseJson(*text);
  if (!data || !data->is_object()) {
    if (error) *error = path + " is not a JSON object";
    return std::nullopt;
  }
  return data;
}

bool StandinServer::start(int port) {
  if (thread_.joinable()) return false;
  if (port == 0) {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
  } else {
    if (!server_.bind_to_port("127.0.0.1", port)) return false;
    port_ = port;
  }
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() only takes effect once the accept loop runs, so wait for it here rather than race it there.
  for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void StandinServer::stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(stopMutex_);
    stopping_ = true;
  }
  stopWake_.notify_all();
  server_.stop();
  thread_.join();
}

bool StandinServer::waitForStop(double seconds) {
  std::unique_lock<std::mutex> lock(stopMutex_);
  return stopWake_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping_; });
}

std::string StandinServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void StandinServer::addForm(const std::string& path, StandinFormEndpoint endpoint) {
  std::lock_guard<std::mutex> lock(mutex_);
  forms_[path] = std::move(endpoint);
}

void StandinServer::addRoute(const std::string& method, const std::string& path, StandinRawHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[{method, path}] = std::move(handler);
}

void StandinServer::addRoutePrefix(const std::string& method, const std::string& prefix, StandinRawHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  prefixRoutes_[{method, prefix}] = std::move(handler);
}

void StandinServer::log(const std::string& line) const { options_.log(line); }

void StandinServer::trace(const std::string& line) const {
  if (!options_.quiet) options_.log(line);
}

// The control endpoints change what the stand-in answers, so only a program on this machine may call them: not a
// web page in a browser here (a cross-site form post carries its Origin) and not a page that had its own host name
// resolve to 127.0.0.1 (its requests carry that name as Host).
bool StandinServer::controlAllowed(const httplib::Request& req) const {
  if (req.remote_addr != "127.0.0.1" && req.remote_addr != "::1") return false;
  if (!isLoopbackName(hostOnly(req.get_header_value("Host")))) return false;
  if (!req.has_header("Origin")) return true;
  // A page of the stand-in's own (its product pages) is no foreign origin.
  const std::string origin = req.get_header_value("Origin");
  const std::string scheme = "http://";
  if (origin.compare(0, scheme.size(), scheme) != 0) return false;
  const std::string authority = origin.substr(scheme.size());
  return isLoopbackName(hostOnly(authority)) &&
         authority.substr(hostOnly(authority).size()) == ":" + std::to_string(port_);
}

void StandinServer::dispatch(const httplib::Request& req, httplib::Response& res) {
  if (req.path.compare(0, std::char_traits<char>::length(kControlPrefix), kControlPrefix) == 0 &&
      !controlAllowed(req)) {
    res.status = 403;
    res.set_content(R"({"error":"control only from a program on this machine"})", "application/json; charset=utf-8");
    trace(req.method + " " + req.path + " -> 403");
    return;
  }
  std::optional<StandinFormEndpoint> form;
  StandinRawHandler raw;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (req.method == "POST") {
      if (auto it = forms_.find(req.path); it != forms_.end()) form = it->second;
    }
    if (!form) {
      if (auto it = routes_.find({req.method, req.path}); it != routes_.end()) raw = it->second;
    }
    if (!form && !raw) {
      size_t longest = 0;
      for (const auto& [key, handler] : prefixRoutes_) {
        const auto& [method, prefix] = key;
        if (method == req.method && prefix.size() > longest && req.path.compare(0, prefix.size(), prefix) == 0) {
          longest = prefix.size();
          raw = handler;
        }
      }
    }
  }
  if (form) {
    serveForm(req.path, *form, req, res);
  } else if (raw) {
    res.status = 200;
    raw(req, res);
    trace(req.method + " " + req.path + " -> " + std::to_string(res.status));
  } else {
    res.status = 404;
    res.set_content("not found", "text/plain");
    trace(req.method + " " + req.path + " -> 404");
  }
}

void StandinServer::serveForm(const std::string& path, const StandinFormEndpoint& endpoint, const httplib::Request& req,
                              httplib::Response& res) {
  StandinCall call{req, fieldsOf(req), std::nullopt};
  StandinReply reply;
  std::string secret;
  if (endpoint.access == StandinAccess::kSession) {
    call.session = state_.findSession(call.field("username"), call.field("token"));
    if (call.session) secret = call.session->nonce;
  } else {
    secret = settings_.get("signing_salt");
  }
  if (endpoint.access == StandinAccess::kSession && !call.session) {
    reply = StandinReply::error("102", "登录已过期,请重新登录");
  } else if (const std::string signature = call.field("signature");
             signature.empty() ||
             signature != signatureOf(signatureArray(call.fields, endpoint.signedFields, secret))) {
    reply = StandinReply::error("1001", "签名错误");
  } else {
    reply = endpoint.handler(call);
  }
  writeEnvelope(res, reply);
  trace("POST " + path + " -> " + reply.errCode + (reply.errCode == "0" ? "" : " " + reply.errMsg));
}

}  // namespace selvaro
