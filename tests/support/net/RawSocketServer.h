#pragma once
// A TCP server on 127.0.0.1 that plays a fixed byte script on every connection, for the replies no real server
// sends: malformed, cut short, too slow, or nothing at all.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace selvaro {

class RawSocketServer {
 public:
  struct Step {
    enum class Kind { kReadRequest, kWrite, kPause, kHold, kReset, kReceiveBuffer };
    Kind kind;
    std::string bytes;
    double seconds = 0;  // a pause; for kReadRequest, the pause after each read
    size_t size = 4096;  // for kReadRequest, the most one read takes; for kReceiveBuffer, the buffer's size
  };
  // Steps run in order; the connection closes after the last one.
  struct Script {
    Script& readRequest() { return add({Step::Kind::kReadRequest, "", 0}); }  // head and Content-Length body
    // The same, a slow reader: at most bytesEach a read, with a pause after each.
    Script& readRequestSlowly(size_t bytesEach, double secondsEach) {
      return add({Step::Kind::kReadRequest, "", secondsEach, bytesEach});
    }
    // Shrinks the connection's receive buffer, so that a server that reads slowly or not at all holds the client's
    // upload back instead of taking it into the kernel's buffer.
    Script& receiveBuffer(size_t bytes) { return add({Step::Kind::kReceiveBuffer, "", 0, bytes}); }
    Script& write(std::string bytes) { return add({Step::Kind::kWrite, std::move(bytes), 0}); }
    Script& pause(double seconds) { return add({Step::Kind::kPause, "", seconds}); }
    // Stays silent with the connection open until the client goes away or the server stops.
    Script& hold() { return add({Step::Kind::kHold, "", 0}); }
    // Aborts the connection: the client sees a reset rather than an orderly close.
    Script& reset() { return add({Step::Kind::kReset, "", 0}); }
    // Writes bytes one at a time with a pause after each.
    Script& trickle(const std::string& bytes, double secondsEach) {
      for (char c : bytes) write(std::string(1, c)).pause(secondsEach);
      return *this;
    }
    Script& add(Step step) {
      steps.push_back(std::move(step));
      return *this;
    }
    std::vector<Step> steps;
  };

  explicit RawSocketServer(Script script);
  // The n-th connection plays scripts[n]; those after the last script play the last one again.
  explicit RawSocketServer(std::vector<Script> scripts);
  ~RawSocketServer();
  RawSocketServer(const RawSocketServer&) = delete;
  RawSocketServer& operator=(const RawSocketServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path = "/") const;
  int connectionCount() const { return connections_.load(); }
  int closedCount() const { return closed_.load(); }  // connections whose script ended or whose client left
  std::string received() const;                       // every byte read from clients so far
  int timesReceived(const std::string& text) const;   // how often text occurs in received()

 private:
  void acceptLoop();
  void play(int fd, const Script& script);
  bool waitReadable(int fd, int timeoutMs);  // false on stop or time-out

  std::vector<Script> scripts_;
  int listenFd_ = -1;
  int stopFds_[2] = {-1, -1};
  int port_ = -1;
  std::atomic<int> connections_{0};
  std::atomic<int> closed_{0};
  std::thread acceptThread_;
  mutable std::mutex mutex_;
  std::vector<std::thread> connectionThreads_;
  std::string received_;
};

}  // namespace selvaro
