#pragma once
// The analytics service's client library: a session per launch, crash reports, and named events with a label.
// Main thread.

#include <string>

namespace selvaro {

class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;

  virtual void setCrashReportEnabled(bool enabled) = 0;
  // appKey comes from settings and is a secret: implementations must not log it.
  virtual void start(const std::string& appKey, const std::string& channel) = 0;
  virtual void event(const std::string& eventId, const std::string& label) = 0;
};

}  // namespace selvaro
