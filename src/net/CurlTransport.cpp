#include "net/CurlTransport.h"

#include <curl/curl.h>
#include <linux/sockios.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "crypto/CertificateBundle.h"
#include "platform/foundation/NamedFile.h"
#include "platform/loop/IoWatch.h"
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

// Larger than any bundle of certificates a person would name.
constexpr size_t kMaxCaFileBytes = 4 * 1024 * 1024;

// The options every request of a transport has; set once on each easy handle, which is then reused. caPem: the
// CA file's certificates, read by the transport itself so that a FIFO or a device named there never reaches curl.
void setCommonOptions(CURL* e, const CurlTransport::Options& options, const std::string& caPem) {
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  // Certificate and host name checks are on, whatever the curl build's defaults. A CA file replaces the system's
  // store rather than adding to it, so that a transport given a private CA trusts that CA alone.
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.caFile.empty()) {
    curl_blob blob{const_cast<char*>(caPem.data()), caPem.size(), CURL_BLOB_COPY};
    curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
  }
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");  // what the phone platform offers
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxReplyBytes));
}

// One exchange's curl state and the bytes curl writes into it. Owned by one thread at a time.
class Exchange {
 public:
  Exchange(HttpRequest request, const CurlTransport::Options& options)
      : request_(std::move(request)), cap_(options.maxReplyBytes) {
    errorText_[0] = '\0';
  }
  ~Exchange() {
    if (easy_) curl_easy_cleanup(easy_);
    curl_slist_free_all(headers_);
    curl_mime_free(mime_);
  }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  // Takes an easy handle with the common options set (null when curl had none to give: finish() then reports the
  // failure) and sets what belongs to this request, over whatever an earlier request of the handle set.
  bool setUp(CURL* e) {
    easy_ = e;
    if (!easy_) return false;
    curl_easy_setopt(e, CURLOPT_URL, request_.url.c_str());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText_);
    // Each hop of a redirect passes onRequestReady before anything of it is sent.
    origin_ = originOf(request_.url.c_str());
    sendsBody_ = request_.method != "GET" || !request_.parts.empty();
    upload_ = !request_.parts.empty();
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Exchange::onRequestReady);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Exchange::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);

    // The time-out bounds the whole exchange, so that a server sending a byte now and then cannot hold the caller
    // for as long as it likes. An upload alone may take longer, as long as its own bytes keep moving: its time-out
    // runs from the last of them (onProgress).
    const long timeoutMs = static_cast<long>(std::ceil(timeoutSeconds() * 1000.0));
    limit_ = std::chrono::duration<double>(timeoutSeconds());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, upload_ ? 0L : timeoutMs);
    // curl's own low-speed check counts body bytes on a few seconds' average; it stays off (no LOW_SPEED_TIME).
    // Its limit only has curl call onProgress at least once a second while an upload waits.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, 0L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, upload_ ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, upload_ ? 0L : 1L);
    uploadDue_ =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(limit_);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Exchange::onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);

    for (const auto& [name, value] : request_.headers) {
      // "Name;" is curl's way to send a header with an empty value; "Name:" would remove it.
      std::string line = value.empty() ? name + ";" : name + ": " + value;
      headers_ = curl_slist_append(headers_, line.c_str());
    }
    // curl would otherwise wait for "100 Continue" before sending a larger body.
    if (!hasHeader(request_, "Expect")) headers_ = curl_slist_append(headers_, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers_);

    // A reused handle may carry an earlier request's method: start from a plain GET.
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, nullptr);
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
    } else if (request_.method != "GET") {
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request_.method.c_str());
      if (!request_.body.empty()) {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, request_.body.data());
      }
    }
    return true;
  }

  // A caller that waits for the reply is held no longer than the time-out in all, an upload too.
  void limitWholeExchange() {
    upload_ = false;
    if (!easy_) return;
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(timeoutSeconds() * 1000.0)));
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 0L);
    curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 1L);
  }

  // The connection the request goes over, as the multi handle reports it; CURL_SOCKET_BAD once it closed.
  void setSocket(curl_socket_t fd) { socket_ = fd; }
  void forgetSocket(curl_socket_t fd) {
    if (socket_ == fd) socket_ = CURL_SOCKET_BAD;
  }

  // The easy handle back for another request, once the transfer is over; null when it must not be reused
  // (a form of parts stays bound to the handle it was made for).
  CURL* release() {
    if (mime_ || !easy_) return nullptr;
    CURL* e = easy_;
    easy_ = nullptr;
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, nullptr);
    return e;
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
    if (self->request_.atMostOnce && !self->firstSendOfHop()) {
      // curl sends a request again, on a new connection, when the reused one it went out on closed before any
      // reply came; but the server may have read it and acted on it. (curl 8.16 has CURLOPT_FORBID_RETRY_ON_REUSE
      // for this.)
      self->refused_ = "connection closed before any reply; not sent again";
      return CURL_PREREQFUNC_ABORT;
    }
    char* url = nullptr;
    curl_easy_getinfo(self->easy_, CURLINFO_EFFECTIVE_URL, &url);
    // The first hop is usually the address as given, already read in setUp().
    const auto hop = url && self->request_.url == url ? self->origin_ : originOf(url);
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

  // Whether the request about to go out is the first of its hop: a redirect leads to a new hop, and nothing else
  // but curl's resend on a new connection sends a hop again.
  bool firstSendOfHop() {
    long redirects = 0;
    curl_easy_getinfo(easy_, CURLINFO_REDIRECT_COUNT, &redirects);
    if (sentHop_ && *sentHop_ == redirects) return false;
    sentHop_ = redirects;
    return true;
  }

  double timeoutSeconds() const { return request_.timeoutSeconds > 0 ? request_.timeoutSeconds : 60.0; }

  // Uploads only: the time-out starts again with every byte of the upload that moves. The reply's bytes do not
  // count, or a server trickling its answer would hold the upload for ever. curl's count is of what it handed to
  // the system, which may take megabytes at once and send them for long after; the connection's queue of bytes
  // not yet received by the server shows those moving.
  static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t up) {
    auto* self = static_cast<Exchange*>(user);
    if (!self->upload_) return 0;
    auto now = std::chrono::steady_clock::now();
    int unsent = -1;
    if (self->socket_ != CURL_SOCKET_BAD && ioctl(self->socket_, SIOCOUTQ, &unsent) != 0) unsent = -1;
    if (up != self->lastUp_ || unsent != self->lastUnsent_) {
      self->lastUp_ = up;
      self->lastUnsent_ = unsent;
      self->uploadDue_ = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(self->limit_);
      return 0;
    }
    if (now < self->uploadDue_) return 0;
    self->uploadStalled_ = true;
    return 1;  // aborts the transfer
  }

  std::string describe(CURLcode code) const {
    if (!refused_.empty()) return refused_;
    if (tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
      return "reply larger than " + std::to_string(cap_) + " bytes";
    }
    char text[80];
    if (uploadStalled_) {
      snprintf(text, sizeof(text), "timed out (nothing of the upload moved for %g s)", limit_.count());
      return text;
    }
    if (code == CURLE_OPERATION_TIMEDOUT) {
      snprintf(text, sizeof(text), "timed out after %g s", limit_.count());
      return text;
    }
    std::string described = curl_easy_strerror(code);
    if (errorText_[0] != '\0') described += std::string(" (") + errorText_ + ")";
    return described;
  }

  HttpRequest request_;
  size_t cap_;
  CURL* easy_ = nullptr;
  curl_slist* headers_ = nullptr;
  curl_mime* mime_ = nullptr;
  std::string body_;
  bool tooLarge_ = false;
  std::chrono::duration<double> limit_{60.0};
  bool upload_ = false;                              // a multipart body: the time-out runs from its last byte
  std::chrono::steady_clock::time_point uploadDue_;  // when an upload that no longer moves is cut
  curl_off_t lastUp_ = 0;
  curl_socket_t socket_ = CURL_SOCKET_BAD;
  int lastUnsent_ = -1;  // bytes of the connection the server has not received yet; -1 unknown
  bool uploadStalled_ = false;
  std::optional<Origin> origin_;
  bool sendsBody_ = false;
  bool wentOverHttps_ = false;  // some hop so far went over https
  std::optional<long> sentHop_;  // the redirect count when the request last went out
  std::string refused_;
  char errorText_[CURL_ERROR_SIZE];
};

// What the caller's handle and the posted reply share. Touched on the loop thread only.
struct Ticket {
  CURL* easy = nullptr;  // while the transfer runs
  bool cancelled = false;
  HttpTransport::Callback callback;
};

// Reads a timer descriptor's expirations away, so that it stops being ready.
void drainTimer(int fd) {
  uint64_t expirations;
  while (read(fd, &expirations, sizeof(expirations)) < 0 && errno == EINTR) {
  }
}

}  // namespace

class CurlTransport::Core : public std::enable_shared_from_this<Core> {
  using Steady = std::chrono::steady_clock;

 public:
  explicit Core(Options options)
      : options_(std::move(options)),
        multi_(curl_multi_init()),
        share_(curl_share_init()),
        timerFd_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
    if (!options_.caFile.empty()) {
      if (auto pem = NamedFile::read(options_.caFile, kMaxCaFileBytes, &caError_)) {
        caPem_ = std::move(*pem);
        // The TLS library would take the file and then trust nothing, or nothing of it, without saying why.
        if (std::string why = certificateBundleProblem(caPem_); !why.empty()) caError_ = options_.caFile + " " + why;
      }
      if (!caError_.empty()) caError_ = "cannot use the CA file: " + caError_;
    }
    if (!multi_ || !share_ || timerFd_ < 0) return;
    // Connections, name look-ups and TLS sessions outlive the easy handles of single requests.
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &Core::onSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &Core::onTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    ready_ = true;
  }
  ~Core() {
    shutdown();
    for (CURL* easy : spare_) curl_easy_cleanup(easy);
    if (multi_) {
      curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, nullptr);
      curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, nullptr);
      curl_multi_cleanup(multi_);
    }
    if (share_) curl_share_cleanup(share_);
    if (timerFd_ >= 0) close(timerFd_);
  }

  const Options& options() const { return options_; }
  const std::string& caPem() const { return caPem_; }
  // Set when the CA file could not be read or is not certificates throughout: every request fails with it before
  // anything is sent.
  const std::string& caError() const { return caError_; }
  bool ready() const { return ready_; }

  // Loop thread. Starts the transfer at once, so that its bytes may be on the wire before send() returns.
  void start(std::shared_ptr<Ticket> ticket, HttpRequest request) {
    if (ticket->cancelled || stopped_) return;
    bindTo(RunLoop::main());
    if (!caError_.empty()) {
      deliver(ticket, HttpResponse{0, "", "", caError_});
      return;
    }
    auto exchange = std::make_unique<Exchange>(std::move(request), options_);
    CURL* easy = exchange->setUp(takeEasy()) ? exchange->easy() : nullptr;
    if (!easy || curl_multi_add_handle(multi_, easy) != CURLM_OK) {
      deliver(ticket, exchange->finish(CURLE_FAILED_INIT));
      return;
    }
    ticket->easy = easy;
    active_.emplace(easy, Transfer{std::move(ticket), std::move(exchange)});
    // curl keeps four idle connections for each transfer still running, so the end of a burst would close most
    // of what the burst opened; the cache instead keeps room for the largest burst so far.
    if (active_.size() > peak_) {
      peak_ = active_.size();
      curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, static_cast<long>(std::max<size_t>(16, peak_ * 4)));
    }
    settle();
  }

  // Loop thread: takes a running transfer out, which closes its connection at once.
  void cancel(const std::shared_ptr<Ticket>& ticket) {
    auto it = ticket->easy ? active_.find(ticket->easy) : active_.end();
    if (it == active_.end() || it->second.ticket != ticket) return;
    Transfer transfer = std::move(it->second);
    active_.erase(it);
    ticket->easy = nullptr;
    curl_multi_remove_handle(multi_, transfer.exchange->easy());
    transfer.exchange.reset();
    settle();
  }

  // Loop thread: no transfer runs and no reply is delivered after this.
  void shutdown() {
    if (stopped_) return;
    stopped_ = true;
    alive_->store(false);
    for (auto& [easy, transfer] : active_) curl_multi_remove_handle(multi_, easy);
    active_.clear();
    sockets_.clear();
    timerWatch_.reset();
    if (loop_) loop_->removeBeforeSleep(beforeSleep_);
    loop_ = nullptr;
  }

  // Loop thread: remembers a request's ticket so that a transport going away can drop its callback.
  void issued(const std::shared_ptr<Ticket>& ticket) {
    // Pruned when it has doubled, so that callers keeping their handles long cost no scan per request.
    if (issued_.size() >= pruneAt_) {
      issued_.erase(std::remove_if(issued_.begin(), issued_.end(), [](const auto& w) { return w.expired(); }),
                    issued_.end());
      pruneAt_ = std::max<size_t>(64, issued_.size() * 2);
    }
    issued_.push_back(ticket);
  }
  // Loop thread, after shutdown: a reply that will never come releases what its callback holds (often the very
  // object that holds the request's handle).
  void dropCallbacks() {
    std::vector<HttpTransport::Callback> dropped;
    for (auto& weak : issued_) {
      if (auto ticket = weak.lock()) dropped.push_back(std::move(ticket->callback));
    }
    issued_.clear();
    dropped.clear();
  }

 private:
  struct Transfer {
    std::shared_ptr<Ticket> ticket;
    std::unique_ptr<Exchange> exchange;
  };
  struct Socket {
    unsigned events;
    IoWatch watch;
    bool parked = false;  // curl does not watch it now: an idle connection in the cache
  };

  // The loop the sockets are watched on follows the main loop, which a test harness may replace.
  void bindTo(RunLoop& loop) {
    if (loop_ == &loop) return;
    if (loop_) loop_->removeBeforeSleep(beforeSleep_);
    loop_ = &loop;
    beforeSleep_ = loop.addBeforeSleep([weak = weak_from_this()] {
      if (auto core = weak.lock()) core->beforeSleep();
    });
    timerWatch_ = loop.watch(timerFd_, kIoReadable, [weak = weak_from_this()](unsigned) {
      if (auto core = weak.lock()) core->onTimerDue();
    });
    for (auto& [fd, socket] : sockets_) socket.watch = watchSocket(fd, socket.events);
  }

  IoWatch watchSocket(curl_socket_t fd, unsigned events) {
    return loop_->watch(fd, events, [weak = weak_from_this(), fd](unsigned happened) {
      if (auto core = weak.lock()) core->onSocketReady(fd, happened);
    });
  }

  static int onSocket(CURL* easy, curl_socket_t fd, int what, void* user, void*) {
    auto* self = static_cast<Core*>(user);
    if (what != CURL_POLL_REMOVE) {
      if (auto transfer = self->active_.find(easy); transfer != self->active_.end())
        transfer->second.exchange->setSocket(fd);
    }
    auto it = self->sockets_.find(fd);
    if (what == CURL_POLL_REMOVE) {
      if (it == self->sockets_.end()) return 0;
      // A connection going back to the cache between requests stays watched for reading, parked: the next request
      // on it costs no system call to watch it again. Only sockets this transport opened, whose closing it hears
      // of, may be parked: a closed descriptor leaves the epoll set, and its number may come back for another.
      if (self->connections_.count(fd) && it->second.events == kIoReadable) {
        it->second.parked = true;
      } else {
        self->sockets_.erase(it);
      }
      return 0;
    }
    unsigned events = what == CURL_POLL_IN ? kIoReadable : what == CURL_POLL_OUT ? kIoWritable : kIoReadable | kIoWritable;
    if (it == self->sockets_.end()) {
      if (!self->stopped_ && self->loop_) self->sockets_.emplace(fd, Socket{events, self->watchSocket(fd, events)});
      return 0;
    }
    it->second.parked = false;
    if (it->second.events != events) {
      it->second.events = events;
      it->second.watch.update(events);
    }
    return 0;
  }

  // The connection sockets of the multi handle's transfers; opened and closed here so that a parked socket is
  // known to be open.
  static curl_socket_t onOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
    auto* self = static_cast<Core*>(user);
    curl_socket_t fd = socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd != CURL_SOCKET_BAD) self->connections_.insert(fd);
    return fd;
  }
  static int onCloseSocket(void* user, curl_socket_t fd) {
    auto* self = static_cast<Core*>(user);
    self->sockets_.erase(fd);  // out of the epoll set while the number is still this socket's
    self->connections_.erase(fd);
    for (auto& [easy, transfer] : self->active_) transfer.exchange->forgetSocket(fd);
    return close(fd);
  }

  // curl may only be called back into after it returns, so a time-out of zero is run by settle().
  static int onTimer(CURLM*, long timeoutMs, void* user) {
    auto* self = static_cast<Core*>(user);
    self->timeoutMs_ = timeoutMs;
    self->timerChanged_ = true;
    return 0;
  }

  void onSocketReady(curl_socket_t fd, unsigned happened) {
    if (stopped_) return;
    auto it = sockets_.find(fd);
    if (it != sockets_.end() && it->second.parked) {
      // An idle connection spoke (most often the server closed it): curl finds out when it next picks it.
      sockets_.erase(it);
      return;
    }
    int mask = 0;
    if (happened & kIoReadable) mask |= CURL_CSELECT_IN;
    if (happened & kIoWritable) mask |= CURL_CSELECT_OUT;
    if (happened & kIoError) mask |= CURL_CSELECT_ERR;
    int running = 0;
    curl_multi_socket_action(multi_, fd, mask, &running);
    settle();
  }

  void onTimerDue() {
    drainTimer(timerFd_);
    armedDue_.reset();
    if (stopped_ || !wantDue_) return;
    if (Steady::now() < *wantDue_) {
      // Armed for an earlier time-out than curl wants now; curl does not repeat a time-out it already gave.
      arm(*wantDue_);
      return;
    }
    wantDue_.reset();
    timeoutMs_ = -1;  // spent; curl sets the next one
    int running = 0;
    curl_multi_socket_action(multi_, CURL_SOCKET_TIMEOUT, 0, &running);
    settle();
  }

  // After every call into curl: runs what curl wants run at once, hands over finished transfers, and sets the
  // timer descriptor to curl's next time-out.
  void settle() {
    for (int round = 0; round < 4 && timeoutMs_ == 0 && !stopped_; ++round) {
      timeoutMs_ = -1;
      timerChanged_ = true;
      int running = 0;
      curl_multi_socket_action(multi_, CURL_SOCKET_TIMEOUT, 0, &running);
    }
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
      if (msg->msg == CURLMSG_DONE) complete(msg->easy_handle, msg->data.result);
    }
    if (!timerChanged_ || stopped_) return;
    timerChanged_ = false;
    if (timeoutMs_ < 0) {
      // Disarmed only when the loop goes to sleep (beforeSleep): a caller sending its next request at once would
      // arm it again, two system calls a request for nothing.
      wantDue_.reset();
      return;
    }
    wantDue_ = Steady::now() + std::chrono::milliseconds(timeoutMs_);
    // An earlier timer stays: it comes back early, and onTimerDue() moves it on.
    if (!armedDue_ || *armedDue_ > *wantDue_ || timeoutMs_ == 0) arm(*wantDue_);
  }

  // The loop is about to sleep: a timer no time-out needs would wake it for nothing.
  void beforeSleep() {
    if (wantDue_ || !armedDue_) return;
    itimerspec none{};
    timerfd_settime(timerFd_, 0, &none, nullptr);
    armedDue_.reset();
  }

  void arm(Steady::time_point due) {
    auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(due - Steady::now()).count();
    itimerspec fireIn{};
    // A zero value would disarm: a time-out due already fires at once.
    left = std::max<long long>(left, 1);
    fireIn.it_value.tv_sec = static_cast<time_t>(left / 1000000000LL);
    fireIn.it_value.tv_nsec = static_cast<long>(left % 1000000000LL);
    timerfd_settime(timerFd_, 0, &fireIn, nullptr);
    armedDue_ = due;
  }

  void complete(CURL* easy, CURLcode code) {
    auto it = active_.find(easy);
    if (it == active_.end()) return;
    Transfer transfer = std::move(it->second);
    active_.erase(it);
    transfer.ticket->easy = nullptr;
    curl_multi_remove_handle(multi_, easy);
    deliver(transfer.ticket, transfer.exchange->finish(code));
    // The connection stays in the shared cache; the handle, with the options every request has, waits for the
    // next request.
    if (CURL* spare = transfer.exchange->release(); spare) {
      if (spare_.size() < kSpareHandles) {
        spare_.push_back(spare);
      } else {
        curl_easy_cleanup(spare);
      }
    }
  }

  CURL* takeEasy() {
    if (!spare_.empty()) {
      CURL* easy = spare_.back();
      spare_.pop_back();
      return easy;
    }
    CURL* easy = curl_easy_init();
    if (!easy) return nullptr;
    setCommonOptions(easy, options_, caPem_);
    curl_easy_setopt(easy, CURLOPT_SHARE, share_);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Core::onOpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &Core::onCloseSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    return easy;
  }

  // The reply runs as a task of the loop, never inside send() or inside curl.
  void deliver(const std::shared_ptr<Ticket>& ticket, HttpResponse response) {
    if (ticket->cancelled) return;
    RunLoop& loop = loop_ ? *loop_ : RunLoop::main();
    loop.post([ticket, alive = alive_, response = std::move(response)]() mutable {
      // Checked when the task runs: a handle released in between drops the reply.
      if (ticket->cancelled || !alive->load()) return;
      auto callback = std::move(ticket->callback);
      ticket->callback = nullptr;
      if (callback) callback(std::move(response));
    });
  }

  static constexpr size_t kSpareHandles = 64;

  Options options_;
  std::string caPem_;
  std::string caError_;
  CURLM* multi_;
  CURLSH* share_;
  int timerFd_;
  bool ready_ = false;
  bool stopped_ = false;
  RunLoop* loop_ = nullptr;  // where the sockets and the timer are watched
  IoWatch timerWatch_;
  uint64_t beforeSleep_ = 0;  // the hook on loop_
  long timeoutMs_ = -1;  // curl's last time-out: negative none, zero at once
  bool timerChanged_ = false;
  std::optional<Steady::time_point> wantDue_;   // when curl wants to be called for its time-out
  std::optional<Steady::time_point> armedDue_;  // when the timer descriptor fires, if armed
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
  std::unordered_map<curl_socket_t, Socket> sockets_;
  std::unordered_set<curl_socket_t> connections_;  // open connection sockets of the multi handle
  std::unordered_map<CURL*, Transfer> active_;
  std::vector<CURL*> spare_;
  size_t peak_ = 0;  // most transfers running at once so far
  std::vector<std::weak_ptr<Ticket>> issued_;
  size_t pruneAt_ = 64;
};

namespace {

// Released on the loop thread (the interface's rule); from another thread the release is handed to the loop.
class CurlRequestHandle : public HttpRequestHandle {
 public:
  CurlRequestHandle(std::shared_ptr<Ticket> ticket, std::weak_ptr<CurlTransport::Core> core)
      : ticket_(std::move(ticket)), core_(std::move(core)) {}
  bool finished() const override { return !ticket_->callback; }
  ~CurlRequestHandle() override {
    auto release = [ticket = ticket_, weak = core_] {
      ticket->cancelled = true;
      ticket->callback = nullptr;
      if (auto core = weak.lock()) core->cancel(ticket);
    };
    if (RunLoop::main().isLoopThread()) {
      release();
    } else {
      RunLoop::main().post(release);
    }
  }

 private:
  std::shared_ptr<Ticket> ticket_;
  std::weak_ptr<CurlTransport::Core> core_;
};

}  // namespace

CurlTransport::CurlTransport() : CurlTransport(Options{}) {}

CurlTransport::CurlTransport(Options options) {
  initCurlOnce();
  core_ = std::make_shared<Core>(std::move(options));
}

CurlTransport::~CurlTransport() {
  core_->shutdown();
  core_->dropCallbacks();
}

std::unique_ptr<HttpRequestHandle> CurlTransport::send(HttpRequest request, Callback callback) {
  auto ticket = std::make_shared<Ticket>();
  ticket->callback = std::move(callback);
  auto handle = std::make_unique<CurlRequestHandle>(ticket, core_);
  RunLoop& loop = RunLoop::main();
  if (!core_->ready()) {
    loop.post([ticket] {
      if (ticket->cancelled || !ticket->callback) return;
      auto callback = std::move(ticket->callback);
      ticket->callback = nullptr;
      callback(HttpResponse{0, "", "", "could not start the request"});
    });
    return handle;
  }
  if (loop.isLoopThread()) {
    core_->issued(ticket);
    core_->start(std::move(ticket), std::move(request));
  } else {
    loop.post([weak = std::weak_ptr<Core>(core_), ticket, request = std::move(request)]() mutable {
      if (auto core = weak.lock()) {
        core->issued(ticket);
        core->start(std::move(ticket), std::move(request));
      }
    });
  }
  return handle;
}

const std::string& CurlTransport::caError() const { return core_->caError(); }

HttpResponse CurlTransport::sendSync(HttpRequest request) {
  // A handle of its own, outside the loop's multi handle and its share: this may run on any thread.
  if (!core_->caError().empty()) return HttpResponse{0, "", "", core_->caError()};
  Exchange exchange(std::move(request), core_->options());
  CURL* easy = curl_easy_init();
  if (easy) setCommonOptions(easy, core_->options(), core_->caPem());
  if (!exchange.setUp(easy)) return exchange.finish(CURLE_FAILED_INIT);
  exchange.limitWholeExchange();
  return exchange.finish(curl_easy_perform(exchange.easy()));
}

}  // namespace selvaro
