#include "sdk/ProviderPosts.h"

#include <utility>

#include "platform/foundation/Value.h"

namespace selvaro {

void ProviderPosts::send(HttpRequest request, Answered answered) {
  std::erase_if(inFlight_, [](const auto& handle) { return !handle || handle->finished(); });
  inFlight_.push_back(
      HttpTransport::shared()->send(std::move(request), [answered = std::move(answered)](HttpResponse response) {
        if (answered) answered(response);
      }));
}

std::string ProviderPosts::refusalOf(const HttpResponse& response) {
  if (!response.transportOk())
    return "its server did not answer: " + (response.error.empty() ? std::string("no reply") : response.error);
  if (response.status >= 200 && response.status < 300) return "";
  const auto body = parseJson(response.body);
  const std::string said = body ? getString(*body, "error") : "";
  return said.empty() ? "HTTP " + std::to_string(response.status) : said;
}

}  // namespace selvaro
