#include "sdk/analytics/SimulatedAnalyticsClient.h"

namespace selvaro {

void SimulatedAnalyticsClient::setCrashReportEnabled(bool enabled) {
  log_.append("setCrashReportEnabled", {{"enabled", enabled}});
}

void SimulatedAnalyticsClient::start(const std::string& appKey, const std::string& channel) {
  started_ = true;
  appKey_ = appKey;
  log_.append("start", {{"appKey", CallLog::redacted(appKey)}, {"channel", channel}});
}

void SimulatedAnalyticsClient::event(const std::string& eventId, const std::string& label) {
  // An event before start() belongs to no session; the flag makes that ordering fault visible.
  log_.append("event", {{"eventId", eventId}, {"label", label}, {"started", started_}});
}

}  // namespace selvaro
