#include "sdk/ProviderPosts.h"

#include <utility>

namespace selvaro {

void ProviderPosts::send(HttpRequest request, Answered answered) {
  std::erase_if(inFlight_, [](const auto& handle) { return !handle || handle->finished(); });
  inFlight_.push_back(
      HttpTransport::shared()->send(std::move(request), [answered = std::move(answered)](HttpResponse response) {
        if (answered) answered(response);
      }));
}

}  // namespace selvaro
