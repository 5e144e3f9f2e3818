#include "net/CurlTransport.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/loop/RunLoop.h"

namespace selvaro {

namespace {

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Scheme, host and port of a URL, lower-cased, the port filled in from the scheme; nullopt when it does not parse.
struct Origin {
  std::string scheme, host, port;
  bool operator==(const Origin&) const = default;
};

std::optional<Origin> originOf(const char* url) {
  if (!url) return std::nullopt;
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url, 0) != CURLUE_OK) return std::nullopt;
  auto read = [&parsed](CURLUPart part, unsigned flags, std::string* out) {
    char* text = nullptr;
    if (curl_url_get(parsed.get(), part, &text, flags) != CURLUE_OK || !text) return false;
    *out = text;
    curl_free(text);
    for (auto& c : *out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return true;
  };
  Origin origin;
  if (!read(CURLUPART_SCHEME, 0, &origin.scheme) || !read(CURLUPART_HOST, 0, &origin.host) ||
      !read(CURLUPART_PORT, CURLU_DEFAULT_PORT, &origin.port))
    return std::nullopt;
  return origin;
}

bool hasHeader(const HttpRequest& request, const char* name) {
  return std::any_of(request.headers.begin(), request.headers.end(), [&](const auto& h) {
    return h.first.size() == strlen(name) && strncasecmp(h.first.c_str(), name, h.first.size()) == 0;
  });
}

// One exchange's curl state and the bytes curl writes into it. Owned by one thread at a time.
class Exchange {
 public:
  Exchange(HttpRequest request, const CurlTransport::Options& options)
      : request_(std::move(request)), cap_(options.maxReplyBytes), caFile_(options.caFile) {
    errorText_[0] = '\0';
  }
  ~Exchange() {
    if (easy_) curl_easy_cleanup(easy_);
    curl_slist_free_all(headers_);
    curl_mime_free(mime_);
  }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  // False when curl has no handle to give (out of memory); finish() then reports the failure.
  bool setUp() {
    easy_ = curl_easy_init();
    if (!easy_) return false;
    CURL* e = easy_;
    curl_easy_setopt(e, CURLOPT_URL, request_.url.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText_);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    // Each hop of a redirect passes onRequestReady before anything of it is sent.
    origin_ = originOf(request_.url.c_str());
    sendsBody_ = request_.method != "GET" || !request_.parts.empty();
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Exchange::onRequestReady);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, this);
    // Certificate and host name checks are on, whatever the curl build's defaults. A CA file replaces the system's
    // store rather than adding to it, so that a transport given a private CA trusts that CA alone.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile_.empty()) {
      curl_easy_setopt(e, CURLOPT_CAINFO, caFile_.c_str());
      curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");  // what the phone platform offers
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Exchange::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap_));

    // The phone platform's time-out is an idle time-out: connecting, or no byte moving, for that long.
    double timeout = request_.timeoutSeconds > 0 ? request_.timeoutSeconds : 60.0;
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::ceil(timeout * 1000.0)));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(std::ceil(timeout))));
    // curl judges low speed on a few seconds' average, so the bytes of a request just sent keep a silent server
    // alive for seconds more; the progress callback watches for the last byte moved itself.
    idleLimit_ = std::chrono::duration<double>(timeout);
    lastMove_ = std::chrono::steady_clock::now();
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Exchange::onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);

    for (const auto& [name, value] : request_.headers) {
      // "Name;" is curl's way to send a header with an empty value; "Name:" would remove it.
      std::string line = value.empty() ? name + ";" : name + ": " + value;
      headers_ = curl_slist_append(headers_, line.c_str());
    }
    // curl would otherwise wait for "100 Continue" before sending a larger body.
    if (!hasHeader(request_, "Expect")) headers_ = curl_slist_append(headers_, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers_);

    if (!request_.parts.empty()) {
      mime_ = curl_mime_init(e);
      for (const auto& p : request_.parts) {
        curl_mimepart* part = curl_mime_addpart(mime_);
        curl_mime_name(part, p.name.c_str());
        curl_mime_data(part, p.data.data(), p.data.size());
        if (!p.fileName.empty()) curl_mime_filename(part, p.fileName.c_str());
        if (!p.contentType.empty()) curl_mime_type(part, p.contentType.c_str());
      }
      curl_easy_setopt(e, CURLOPT_MIMEPOST, mime_);
    } else if (request_.method == "POST") {
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, request_.body.data());
    } else if (request_.method == "GET") {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request_.method.c_str());
      if (!request_.body.empty()) {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, request_.body.data());
      }
    }
    return true;
  }

  CURL* easy() const { return easy_; }

  HttpResponse finish(CURLcode code) {
    HttpResponse response;
    if (!easy_) {
      response.error = "could not start the request";
      return response;
    }
    if (code != CURLE_OK) {
      response.error = describe(code);
      return response;
    }
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    char* type = nullptr;
    curl_easy_getinfo(easy_, CURLINFO_CONTENT_TYPE, &type);
    response.status = status;
    if (type) response.contentType = type;
    response.body = std::move(body_);
    if (status == 0) {
      response.error = "no HTTP reply";
      return response;
    }
    char* effective = nullptr;
    curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &effective);
    if (effective) response.effectiveUrl = effective;
    return response;
  }

 private:
  static size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Exchange*>(user);
    size_t length = size * count;
    std::string& body = self->body_;
    if (length > self->cap_ - body.size()) {
      self->tooLarge_ = true;
      return 0;  // aborts the transfer
    }
    size_t needed = body.size() + length;
    if (needed > body.capacity()) body.reserve(std::min(self->cap_, std::max(needed, body.capacity() * 2)));
    body.append(data, length);
    return length;
  }

  // A redirect may not carry a form or an upload (and the password in it) to anyone but the address it was meant
  // for, nor lead from https to plain http. Refused hops fail the request before their request is sent.
  static int onRequestReady(void* user, char*, char*, int, int) {
    auto* self = static_cast<Exchange*>(user);
    char* url = nullptr;
    curl_easy_getinfo(self->easy_, CURLINFO_EFFECTIVE_URL, &url);
    const auto hop = originOf(url);
    if (!hop || !self->origin_) {
      self->refused_ = "unreadable address";
    } else if (self->wentOverHttps_ && hop->scheme != "https") {
      self->refused_ = "redirect from https to " + hop->scheme + " refused";
    } else if (self->sendsBody_ && *hop != *self->origin_) {
      self->refused_ = "redirect of a " + self->request_.method + " to another address refused";
    } else {
      if (hop->scheme == "https") self->wentOverHttps_ = true;
      return CURL_PREREQFUNC_OK;
    }
    return CURL_PREREQFUNC_ABORT;
  }

  static int onProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
    auto* self = static_cast<Exchange*>(user);
    auto now = std::chrono::steady_clock::now();
    if (down != self->lastDown_ || up != self->lastUp_) {
      self->lastDown_ = down;
      self->lastUp_ = up;
      self->lastMove_ = now;
      return 0;
    }
    if (now - self->lastMove_ < self->idleLimit_) return 0;
    self->idle_ = true;
    return 1;  // aborts the transfer
  }

  std::string describe(CURLcode code) const {
    if (!refused_.empty()) return refused_;
    if (tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
      return "reply larger than " + std::to_string(cap_) + " bytes";
    }
    if (idle_) {
      char text[64];
      snprintf(text, sizeof(text), "timed out (nothing moved for %g s)", idleLimit_.count());
      return text;
    }
    std::string text = code == CURLE_OPERATION_TIMEDOUT ? "timed out" : curl_easy_strerror(code);
    if (errorText_[0] != '\0') text += std::string(" (") + errorText_ + ")";
    return text;
  }

  HttpRequest request_;
  size_t cap_;
  std::string caFile_;
  CURL* easy_ = nullptr;
  curl_slist* headers_ = nullptr;
  curl_mime* mime_ = nullptr;
  std::string body_;
  bool tooLarge_ = false;
  std::chrono::duration<double> idleLimit_{60.0};
  std::chrono::steady_clock::time_point lastMove_;
  curl_off_t lastDown_ = 0;
  curl_off_t lastUp_ = 0;
  bool idle_ = false;
  std::optional<Origin> origin_;
  bool sendsBody_ = false;
  bool wentOverHttps_ = false;  // some hop so far went over https
  std::string refused_;
  char errorText_[CURL_ERROR_SIZE];
};

// What the caller's handle and the posted reply share. The callback is only touched on the main thread.
struct Ticket {
  uint64_t id = 0;
  std::atomic<bool> cancelled{false};
  std::atomic<bool> finished{false};
  HttpTransport::Callback callback;
};

}  // namespace

class CurlTransport::Core {
 public:
  explicit Core(Options options) : options_(std::move(options)), multi_(curl_multi_init()) {}
  ~Core() {
    if (multi_) curl_multi_cleanup(multi_);
  }

  const Options& options() const { return options_; }
  bool ready() const { return multi_ != nullptr; }

  // Any thread.
  void add(std::shared_ptr<Ticket> ticket, std::unique_ptr<Exchange> exchange) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      incoming_.push_back(Transfer{std::move(ticket), std::move(exchange)});
    }
    curl_multi_wakeup(multi_);
  }
  void cancel(uint64_t id) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      cancels_.push_back(id);
    }
    curl_multi_wakeup(multi_);
  }
  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    alive_->store(false);
    curl_multi_wakeup(multi_);
  }
  uint64_t nextId() { return nextId_.fetch_add(1) + 1; }

  // Main thread: remembers a request's ticket so that a transport going away can drop its callback.
  void issued(const std::shared_ptr<Ticket>& ticket) {
    if (issued_.size() >= 64) {
      issued_.erase(std::remove_if(issued_.begin(), issued_.end(), [](const auto& w) { return w.expired(); }),
                    issued_.end());
    }
    issued_.push_back(ticket);
  }
  // Main thread, after the network thread stopped: a reply that will never come releases what its callback holds
  // (often the very object that holds the request's handle).
  void dropCallbacks() {
    std::vector<HttpTransport::Callback> dropped;
    for (auto& weak : issued_) {
      if (auto ticket = weak.lock()) dropped.push_back(std::move(ticket->callback));
    }
    issued_.clear();
    dropped.clear();
  }

  // The network thread.
  void run() {
    for (;;) {
      if (!takeWork()) break;
      int running = 0;
      curl_multi_perform(multi_, &running);
      int queued = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
        if (msg->msg == CURLMSG_DONE) complete(msg->easy_handle, msg->data.result);
      }
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    for (auto& [easy, transfer] : active_) curl_multi_remove_handle(multi_, easy);
    active_.clear();
  }

 private:
  struct Transfer {
    std::shared_ptr<Ticket> ticket;
    std::unique_ptr<Exchange> exchange;
  };

  // Moves new requests into the multi handle and takes cancelled ones out; false once stopping.
  bool takeWork() {
    std::vector<Transfer> incoming;
    std::vector<uint64_t> cancels;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return false;
      incoming.swap(incoming_);
      cancels.swap(cancels_);
    }
    for (auto& t : incoming) {
      if (t.ticket->cancelled.load()) continue;
      CURL* easy = t.exchange->easy();
      if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
        deliver(t.ticket, HttpResponse{0, "", "", "could not start the request"});
        continue;
      }
      active_.emplace(easy, std::move(t));
    }
    for (uint64_t id : cancels) {
      auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& e) { return e.second.ticket->id == id; });
      if (it == active_.end()) continue;
      curl_multi_remove_handle(multi_, it->first);
      active_.erase(it);
    }
    return true;
  }

  void complete(CURL* easy, CURLcode code) {
    auto it = active_.find(easy);
    if (it == active_.end()) return;
    Transfer transfer = std::move(it->second);
    active_.erase(it);
    curl_multi_remove_handle(multi_, easy);
    deliver(transfer.ticket, transfer.exchange->finish(code));
    // The exchange (and its easy handle) goes here, on this thread; the connection stays in the multi's cache.
  }

  void deliver(const std::shared_ptr<Ticket>& ticket, HttpResponse response) {
    ticket->finished.store(true);
    if (ticket->cancelled.load()) return;
    RunLoop::main().post([ticket, alive = alive_, response = std::move(response)]() mutable {
      // Checked here, on the main thread, where the handle is released: no reply after a release.
      if (ticket->cancelled.load() || !alive->load()) return;
      auto callback = std::move(ticket->callback);
      ticket->callback = nullptr;
      if (callback) callback(std::move(response));
    });
  }

  Options options_;
  CURLM* multi_;
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
  std::atomic<uint64_t> nextId_{0};
  std::mutex mutex_;
  std::vector<Transfer> incoming_;
  std::vector<uint64_t> cancels_;
  bool stopping_ = false;
  std::unordered_map<CURL*, Transfer> active_;  // network thread only
  std::vector<std::weak_ptr<Ticket>> issued_;     // main thread only
};

namespace {

class CurlRequestHandle : public HttpRequestHandle {
 public:
  CurlRequestHandle(std::shared_ptr<Ticket> ticket, std::function<void(uint64_t)> cancel)
      : ticket_(std::move(ticket)), cancel_(std::move(cancel)) {}
  ~CurlRequestHandle() override {
    ticket_->cancelled.store(true);
    ticket_->callback = nullptr;
    // A finished transfer has already left the network thread; only a running one needs taking out.
    if (!ticket_->finished.load()) cancel_(ticket_->id);
  }

 private:
  std::shared_ptr<Ticket> ticket_;
  std::function<void(uint64_t)> cancel_;
};

}  // namespace

CurlTransport::CurlTransport() : CurlTransport(Options{}) {}

CurlTransport::CurlTransport(Options options) {
  initCurlOnce();
  core_ = std::make_shared<Core>(std::move(options));
  if (core_->ready()) thread_ = std::thread([core = core_.get()] { core->run(); });
}

CurlTransport::~CurlTransport() {
  if (thread_.joinable()) {
    core_->stop();
    thread_.join();
  }
  core_->dropCallbacks();
}

std::unique_ptr<HttpRequestHandle> CurlTransport::send(HttpRequest request, Callback callback) {
  auto ticket = std::make_shared<Ticket>();
  ticket->id = core_->nextId();
  ticket->callback = std::move(callback);
  core_->issued(ticket);
  auto handle = std::make_unique<CurlRequestHandle>(ticket, [weak = std::weak_ptr<Core>(core_)](uint64_t id) {
    if (auto core = weak.lock()) core->cancel(id);
  });
  auto exchange = std::make_unique<Exchange>(std::move(request), core_->options());
  if (!core_->ready() || !exchange->setUp()) {
    HttpResponse failed = exchange->finish(CURLE_FAILED_INIT);
    RunLoop::main().post([ticket, failed = std::move(failed)]() mutable {
      if (ticket->cancelled.load() || !ticket->callback) return;
      auto cb = std::move(ticket->callback);
      ticket->callback = nullptr;
      cb(std::move(failed));
    });
    return handle;
  }
  core_->add(std::move(ticket), std::move(exchange));
  return handle;
}

HttpResponse CurlTransport::sendSync(HttpRequest request) {
  Exchange exchange(std::move(request), core_->options());
  if (!exchange.setUp()) return exchange.finish(CURLE_FAILED_INIT);
  return exchange.finish(curl_easy_perform(exchange.easy()));
}

}  // namespace selvaro
