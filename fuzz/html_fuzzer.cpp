// Outside bytes as a product page: the web view parses them, builds its text and link buttons, follows the
// first link, and the text renderer draws the result as the shell would.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzApp.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/PageLoader.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace selvaro {
namespace {

struct Loading : PageLoader::Request {};

class BytesLoader : public PageLoader {
 public:
  std::unique_ptr<Request> load(const std::string& url, Callback callback) override {
    LoadedPage page{200, contentType, body, "", ""};
    (void)url;
    RunLoop::main().post([callback = std::move(callback), page = std::move(page)] { callback(page); });
    return std::make_unique<Loading>();
  }
  std::string body;
  std::string contentType;
};

}  // namespace
}  // namespace selvaro

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace selvaro;
  fuzz::bootOnce();
  static auto loader = [] {
    auto l = std::make_shared<BytesLoader>();
    PageLoader::setShared(l);
    return l;
  }();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // The first byte picks the content type, so the charset and plain-text paths are reached as well.
  static const char* kTypes[] = {"text/html", "text/html; charset=utf-8", "text/html; charset=gbk", "text/plain"};
  loader->contentType = kTypes[size > 0 ? data[0] % 4 : 0];
  loader->body = bytes;

  auto window = std::make_shared<Window>();
  auto screen = std::make_shared<ViewController>();
  auto web = std::make_shared<WebView>();
  screen->view()->addSubview(web);
  window->setRootViewController(screen);
  web->loadRequest("http://m.example.test/service/jdetail/hide/1/id/1.html");
  fuzz::settle();
  (void)TextRenderer::render(window);
  if (!web->links().empty()) {
    web->followLink(0);
    fuzz::settle();
    (void)TextRenderer::render(window);
  }
  return 0;
}
