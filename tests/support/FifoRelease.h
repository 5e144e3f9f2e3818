#pragma once
// For tests that hand code a FIFO: should the code wait for a writer, one comes every so often and goes again, so
// that the test fails on what the code then read instead of hanging the run.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace selvaro {

class FifoRelease {
 public:
  // The writer writes `content` (a few bytes: the FIFO's buffer holds them) before it goes, for a test that tells a
  // read that waited by what it read.
  explicit FifoRelease(std::string fifo, std::string content = "",
                       std::chrono::seconds after = std::chrono::seconds(10))
      : fifo_(std::move(fifo)), content_(std::move(content)), thread_([this, after] {
          std::unique_lock<std::mutex> lock(mutex_);
          while (!wake_.wait_for(lock, after, [this] { return stopped_; })) {
            // Succeeds only while someone waits to read: nobody is left holding the FIFO open otherwise.
            const int writer = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer < 0) continue;
            if (::write(writer, content_.data(), content_.size()) < 0) {
              // Nobody reads any more: the writer goes all the same.
            }
            ::close(writer);
          }
        }) {}
  ~FifoRelease() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  FifoRelease(const FifoRelease&) = delete;
  FifoRelease& operator=(const FifoRelease&) = delete;

 private:
  std::string fifo_;
  std::string content_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopped_ = false;
  std::thread thread_;  // last: it uses the members above
};

}  // namespace selvaro
