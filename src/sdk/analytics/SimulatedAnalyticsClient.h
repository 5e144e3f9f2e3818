#pragma once
// Analytics without a server: records what the app reports.

#include "sdk/CallLog.h"
#include "sdk/analytics/AnalyticsClient.h"

namespace selvaro {

class SimulatedAnalyticsClient : public AnalyticsClient {
 public:
  void setCrashReportEnabled(bool enabled) override;
  void start(const std::string& appKey, const std::string& channel) override;
  void event(const std::string& eventId, const std::string& label) override;

  CallLog& log() { return log_; }
  bool started() const { return started_; }
  bool appKeyIs(const std::string& candidate) const { return started_ && appKey_ == candidate; }

 private:
  CallLog log_;
  bool started_ = false;
  std::string appKey_;
};

}  // namespace selvaro
