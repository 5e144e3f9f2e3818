#pragma once
// User and system CPU time of the calling thread per iteration, as benchmark counters: a round trip's cost is
// split between the library's own work and the system calls and wake-ups it makes.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace selvaro::bench {

class ThreadTimes {
 public:
  explicit ThreadTimes(benchmark::State& state) : state_(state) { read(user_, system_); }
  ~ThreadTimes() {
    double user = 0, system = 0;
    read(user, system);
    const double n = state_.iterations() > 0 ? static_cast<double>(state_.iterations()) : 1.0;
    state_.counters["user_us"] = (user - user_) * 1e6 / n;
    state_.counters["sys_us"] = (system - system_) * 1e6 / n;
  }

 private:
  static void read(double& user, double& system) {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    user = static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) * 1e-6;
    system = static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) * 1e-6;
  }

  benchmark::State& state_;
  double user_ = 0, system_ = 0;
};

}  // namespace selvaro::bench
