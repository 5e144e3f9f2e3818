#pragma once
// Time for the run loop: the real monotonic clock in the app, a manual one in tests so that
// a one-minute countdown runs in microseconds.

#include <atomic>

namespace selvaro {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since an arbitrary start; never goes backwards. Any thread.
  virtual double now() const = 0;
};

class SystemClock : public Clock {
 public:
  double now() const override;
};

class ManualClock : public Clock {
 public:
  double now() const override { return now_.load(); }
  // Only the run loop moves it (RunLoop::advance), so due timers fire in order.
  void setNow(double t) { now_.store(t); }

 private:
  std::atomic<double> now_{1000.0};
};

}  // namespace selvaro
