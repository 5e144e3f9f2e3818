#pragma once
// A loopback HTTP/1.1 server for many connections at once: one thread, one epoll set, a listen queue deep enough
// for a thousand connects in one go, and the same keep-alive reply to every GET. (The test server's library
// listens with a queue of five: a burst of connects overflowed it and some stalled until the client gave up.)

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>

namespace selvaro::bench {

class FixedReplyServer {
 public:
  explicit FixedReplyServer(const std::string& body) {
    reply_ = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
             "\r\n\r\n" + body;
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listenFd_, 4096) != 0 || getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("bench server: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    stopFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    add(listenFd_);
    add(stopFd_);
    thread_ = std::thread([this] { serve(); });
  }
  ~FixedReplyServer() {
    uint64_t one = 1;
    if (write(stopFd_, &one, sizeof(one)) < 0) {
      // The thread is then left to the end of the process.
    }
    if (thread_.joinable()) thread_.join();
    for (auto& [fd, pending] : connections_) close(fd);
    close(listenFd_);
    close(stopFd_);
    close(epoll_);
  }
  FixedReplyServer(const FixedReplyServer&) = delete;
  FixedReplyServer& operator=(const FixedReplyServer&) = delete;

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  void add(int fd) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
  }

  void serve() {
    epoll_event events[256];
    char buffer[16384];
    for (;;) {
      int n = epoll_wait(epoll_, events, 256, -1);
      for (int i = 0; i < n; ++i) {
        int fd = events[i].data.fd;
        if (fd == stopFd_) return;
        if (fd == listenFd_) {
          for (int client; (client = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
            int on = 1;
            setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
            connections_[client];
            add(client);
          }
          continue;
        }
        ssize_t got = read(fd, buffer, sizeof(buffer));
        if (got <= 0) {
          connections_.erase(fd);
          close(fd);
          continue;
        }
        // Requests are GETs without a body: each blank line ends one, and each gets the reply.
        std::string& pending = connections_[fd];
        pending.append(buffer, static_cast<size_t>(got));
        size_t end;
        while ((end = pending.find("\r\n\r\n")) != std::string::npos) {
          pending.erase(0, end + 4);
          if (write(fd, reply_.data(), reply_.size()) != static_cast<ssize_t>(reply_.size())) {
            // A full send buffer only under a client that stopped reading: its requests then fail, as they should.
          }
        }
      }
    }
  }

  std::string reply_;
  int listenFd_ = -1;
  int epoll_ = -1;
  int stopFd_ = -1;
  int port_ = 0;
  std::unordered_map<int, std::string> connections_;  // bytes of a request not yet complete, by connection
  std::thread thread_;
};

}  // namespace selvaro::bench
