#include "support/net/RawSocketServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace selvaro {

RawSocketServer::RawSocketServer(Script script) : RawSocketServer(std::vector<Script>{std::move(script)}) {}

RawSocketServer::RawSocketServer(std::vector<Script> scripts) : scripts_(std::move(scripts)) {
  if (scripts_.empty()) scripts_.emplace_back();
  if (pipe(stopFds_) != 0) throw std::runtime_error("raw socket server: no pipe");
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof(addr);
  if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
      listen(listenFd_, 16) != 0 || getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    throw std::runtime_error("raw socket server: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(addr.sin_port);
  acceptThread_ = std::thread([this] { acceptLoop(); });
}

RawSocketServer::~RawSocketServer() {
  char byte = 'x';
  [[maybe_unused]] auto n = ::write(stopFds_[1], &byte, 1);
  if (acceptThread_.joinable()) acceptThread_.join();
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    threads.swap(connectionThreads_);
  }
  for (auto& t : threads) t.join();
  close(listenFd_);
  close(stopFds_[0]);
  close(stopFds_[1]);
}

std::string RawSocketServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string RawSocketServer::received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

int RawSocketServer::timesReceived(const std::string& text) const {
  const std::string all = received();
  int times = 0;
  for (size_t at = all.find(text); !text.empty() && at != std::string::npos; at = all.find(text, at + 1)) ++times;
  return times;
}

bool RawSocketServer::waitReadable(int fd, int timeoutMs) {
  pollfd fds[2] = {{stopFds_[0], POLLIN, 0}, {fd, POLLIN, 0}};
  int n = poll(fds, 2, timeoutMs);
  if (n <= 0) return false;
  if (fds[0].revents != 0) return false;
  return true;
}

void RawSocketServer::acceptLoop() {
  for (;;) {
    if (!waitReadable(listenFd_, -1)) return;
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    const size_t index = static_cast<size_t>(connections_++);
    const Script& script = scripts_[std::min(index, scripts_.size() - 1)];
    std::lock_guard<std::mutex> lock(mutex_);
    connectionThreads_.emplace_back([this, fd, &script] {
      play(fd, script);
      close(fd);
      ++closed_;
    });
  }
}

void RawSocketServer::play(int fd, const Script& script) {
  for (const auto& step : script.steps) {
    switch (step.kind) {
      case Step::Kind::kReadRequest: {
        std::string data;
        size_t headEnd = std::string::npos;
        size_t wanted = 0;
        for (;;) {
          if (headEnd != std::string::npos && data.size() >= wanted) break;
          if (!waitReadable(fd, 10000)) return;
          char buf[65536];
          ssize_t n = recv(fd, buf, std::min(sizeof(buf), step.size), 0);
          if (n <= 0) return;
          data.append(buf, static_cast<size_t>(n));
          if (step.seconds > 0) {
            pollfd stop = {stopFds_[0], POLLIN, 0};
            if (poll(&stop, 1, static_cast<int>(step.seconds * 1000)) > 0) return;  // the server stops
          }
          if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
            wanted = headEnd + 4;
            std::string head = data.substr(0, headEnd);
            for (size_t pos = 0; pos < head.size();) {
              size_t eol = head.find("\r\n", pos);
              if (eol == std::string::npos) eol = head.size();
              std::string line = head.substr(pos, eol - pos);
              if (strncasecmp(line.c_str(), "content-length:", 15) == 0) {
                wanted += std::strtoul(line.c_str() + 15, nullptr, 10);
              }
              pos = eol + 2;
            }
          }
        }
        std::lock_guard<std::mutex> lock(mutex_);
        received_ += data;
        break;
      }
      case Step::Kind::kWrite: {
        size_t sent = 0;
        while (sent < step.bytes.size()) {
          ssize_t n = ::send(fd, step.bytes.data() + sent, step.bytes.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) return;
          sent += static_cast<size_t>(n);
        }
        break;
      }
      case Step::Kind::kPause: {
        pollfd stop = {stopFds_[0], POLLIN, 0};
        if (poll(&stop, 1, static_cast<int>(step.seconds * 1000)) > 0) return;  // the server stops
        break;
      }
      case Step::Kind::kReceiveBuffer: {
        int size = static_cast<int>(step.size);
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        break;
      }
      case Step::Kind::kReset: {
        linger abort = {1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        return;
      }
      case Step::Kind::kHold:
        for (;;) {
          if (!waitReadable(fd, -1)) return;
          char buf[4096];
          ssize_t n = recv(fd, buf, sizeof(buf), 0);
          if (n <= 0) return;  // the client went away
          std::lock_guard<std::mutex> lock(mutex_);
          received_.append(buf, static_cast<size_t>(n));
        }
    }
  }
}

}  // namespace selvaro
