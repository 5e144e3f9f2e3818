#pragma once
// A main for benchmarks that compare two ways of doing the same work: the repetitions of all benchmarks are
// interleaved at random, so that a quiet or a busy moment of the machine falls on both sides alike, and the ratio
// of each pair's medians is printed at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace selvaro::bench {

// Pairs of benchmark names with their arguments ("BM_Ours/1", "BM_Theirs/1"): ours / theirs is printed.
using Pairs = std::vector<std::pair<std::string, std::string>>;

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(Pairs pairs) : pairs_(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      medians_[name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [ours, theirs] : pairs_) {
      auto a = medians_.find(ours);
      auto b = medians_.find(theirs);
      if (a == medians_.end() || b == medians_.end() || b->second <= 0) continue;
      std::printf("median ratio %s / %s = %.3f\n", ours.c_str(), theirs.c_str(), a->second / b->second);
    }
  }

 private:
  Pairs pairs_;
  std::map<std::string, double> medians_;
};

inline int pairedMain(int argc, char** argv, Pairs pairs, int repetitions = 10) {
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::string repeat = "--benchmark_repetitions=" + std::to_string(repetitions);
  args.insert(args.begin() + 1, {interleave.data(), repeat.data()});  // flags given after these win
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace selvaro::bench
