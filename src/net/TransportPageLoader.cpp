#include "net/TransportPageLoader.h"

#include "platform/loop/RunLoop.h"

namespace selvaro {

namespace {

class TransportRequest : public PageLoader::Request {
 public:
  explicit TransportRequest(std::unique_ptr<HttpRequestHandle> handle) : handle_(std::move(handle)) {}

 private:
  std::unique_ptr<HttpRequestHandle> handle_;
};

// A load refused before reaching the transport still answers later, and not once released.
class RefusedRequest : public PageLoader::Request {
 public:
  RefusedRequest(std::string error, PageLoader::Callback callback) {
    std::weak_ptr<bool> alive = alive_;
    RunLoop::main().post([alive, error = std::move(error), callback = std::move(callback)] {
      if (!alive.lock()) return;
      LoadedPage page;
      page.error = error;
      callback(std::move(page));
    });
  }

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // main thread only
};

}  // namespace

TransportPageLoader::TransportPageLoader(std::shared_ptr<HttpTransport> transport) : transport_(std::move(transport)) {}

std::unique_ptr<PageLoader::Request> TransportPageLoader::load(const std::string& url, Callback callback) {
  if (!isHttpUrl(url)) return std::make_unique<RefusedRequest>("unsupported URL", std::move(callback));
  HttpRequest request;
  request.url = url.substr(0, url.find('#'));
  request.headers = {{"Accept", "text/html,application/xhtml+xml,*/*;q=0.8"}};
  auto transport = transport_ ? transport_ : HttpTransport::shared();
  auto handle = transport->send(std::move(request), [callback = std::move(callback)](HttpResponse response) {
    LoadedPage page;
    page.status = response.status;
    page.contentType = std::move(response.contentType);
    page.body = std::move(response.body);
    page.error = std::move(response.error);
    if (page.error.empty() && page.status == 0) page.error = "no reply";
    callback(std::move(page));
  });
  return std::make_unique<TransportRequest>(std::move(handle));
}

}  // namespace selvaro
