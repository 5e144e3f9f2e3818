#pragma once
// Page and image loaders for UI kit tests: they record each load and answer only when the test says, through the
// main run loop, dropping the answer when the request was released first, as the real loaders do.

#include <memory>
#include <string>
#include <vector>

#include "platform/loop/RunLoop.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/PageLoader.h"

namespace selvaro::testing {

template <class Interface, class Result>
class FakeLoader : public Interface {
 public:
  struct Load {
    std::string url;
    std::shared_ptr<bool> released = std::make_shared<bool>(false);
    typename Interface::Callback callback;
  };

  std::unique_ptr<typename Interface::Request> load(const std::string& url,
                                                    typename Interface::Callback callback) override {
    loads.push_back({url, std::make_shared<bool>(false), std::move(callback)});
    return std::make_unique<Handle>(loads.back().released);
  }

  std::vector<std::string> urls() const {
    std::vector<std::string> out;
    for (auto& l : loads) out.push_back(l.url);
    return out;
  }
  bool released(size_t index) const { return *loads.at(index).released; }
  // Answers load `index`; the callback runs when the main loop next runs, unless released by then.
  void respond(size_t index, Result result) {
    auto& l = loads.at(index);
    RunLoop::main().post([released = l.released, cb = l.callback, result = std::move(result)]() mutable {
      if (!*released) cb(std::move(result));
    });
  }
  void respondLast(Result result) { respond(loads.size() - 1, std::move(result)); }

  std::vector<Load> loads;

 private:
  class Handle : public Interface::Request {
   public:
    explicit Handle(std::shared_ptr<bool> released) : released_(std::move(released)) {}
    ~Handle() override { *released_ = true; }

   private:
    std::shared_ptr<bool> released_;
  };
};

using FakePageLoader = FakeLoader<PageLoader, LoadedPage>;
using FakeImageLoader = FakeLoader<ImageLoader, LoadedImage>;

inline LoadedPage htmlPage(std::string body, std::string contentType = "text/html; charset=utf-8") {
  LoadedPage page;
  page.status = 200;
  page.contentType = std::move(contentType);
  page.body = std::move(body);
  return page;
}

inline LoadedPage failedPage(std::string error) {
  LoadedPage page;
  page.error = std::move(error);
  return page;
}

}  // namespace selvaro::testing
