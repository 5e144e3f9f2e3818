// A signed form post round trip through the service layer (parameters signed, form written, CurlTransport on the
// main loop, reply envelope read, payload handed to the service) against the loopback server, next to a bare
// libcurl easy handle posting the same form on its reused connection. Run quiet (0) and with half the cores busy
// (1); the ratio of the medians is printed at the end. A post that changes something on the server (sent at most
// once) runs next to them.


#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "BareEasyPost.h"
#include "PairedMain.h"
#include "app/api/SLbaseService.h"
#include "net/HttpBodies.h"
#include "platform/foundation/Settings.h"
#include "support/AppHarness.h"
#include "support/net/LoopbackServer.h"

namespace selvaro {
namespace {

const char kReply[] = R"({"err_code":"0","err_msg":"","data":{"orderNo":"201601010001","state":"1"}})";
const Params kParams = {{"username", "13800000000"}, {"token", "0123456789abcdef"}, {"orderNo", "201601010001"}};
const SignatureArray kArray = {"13800000000", "0123456789abcdef", "201601010001", "salt~"};

LoopbackServer& server() {
  static LoopbackServer* s = [] {
    auto* created = new LoopbackServer();
    created->keepRequests(false);
    created->reply("/order/detail", 200, "text/html", kReply);
    created->reply("/order/confirm", 200, "text/html", kReply);
    return created;
  }();
  return *s;
}

// Half the cores spinning for as long as it lives, when asked for.
class BusyCores {
 public:
  explicit BusyCores(bool busy) {
    unsigned count = busy ? std::max(1u, std::thread::hardware_concurrency() / 2) : 0;
    for (unsigned i = 0; i < count; ++i) {
      threads_.emplace_back([this] {
        uint64_t spins = 0;
        while (!stop_.load(std::memory_order_relaxed)) benchmark::DoNotOptimize(++spins);
      });
    }
  }
  ~BusyCores() {
    stop_ = true;
    for (auto& t : threads_) t.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

class DetailService : public SLbaseService {
 public:
  void processResponseObject(const Value& payload) override {
    done = true;
    ok = payload.is_object();
  }
  void processResponseObjectFailed(const ServiceError&) override {
    done = true;
    ok = false;
  }
  bool changesServer() const override { return changing; }
  bool done = false;
  bool ok = false;
  bool changing = false;
};

void serviceSignedPost(benchmark::State& state, const char* path, bool changing) {
  BusyCores busy(state.range(0) != 0);
  AppHarness app(AppHarness::Transport::Curl);
  Settings::shared().set("user_api_base", server().url());
  auto service = std::make_shared<DetailService>();
  service->changing = changing;
  auto roundTrip = [&] {
    service->done = false;
    service->postAPII(path, kArray, kParams);
    app.runUntil([&] { return service->done; });
    if (!service->ok) state.SkipWithError("request failed");
  };
  roundTrip();  // opens the connection
  for (auto _ : state) roundTrip();
}

void BM_ServiceSignedPost(benchmark::State& state) { serviceSignedPost(state, "/order/detail", false); }
BENCHMARK(BM_ServiceSignedPost)->Arg(0)->Arg(1)->UseRealTime()->MinTime(1.0);

void BM_ServiceChangingPost(benchmark::State& state) { serviceSignedPost(state, "/order/confirm", true); }
BENCHMARK(BM_ServiceChangingPost)->Arg(0)->Arg(1)->UseRealTime()->MinTime(1.0);

void BM_BareEasySignedPost(benchmark::State& state) {
  BusyCores busy(state.range(0) != 0);
  Params fields = kParams;
  fields["signature"] = "0123456789abcdef0123456789abcdef";
  bench::BareEasyPost post(server().url("/order/detail"), formEncode(FormFields(fields.begin(), fields.end())));
  post.roundTrip(state);  // opens the connection
  for (auto _ : state) post.roundTrip(state);
}
BENCHMARK(BM_BareEasySignedPost)->Arg(0)->Arg(1)->UseRealTime()->MinTime(1.0);

}  // namespace
}  // namespace selvaro

int main(int argc, char** argv) {
  return selvaro::bench::pairedMain(argc, argv,
                                    {{"BM_ServiceSignedPost/0", "BM_BareEasySignedPost/0"},
                                     {"BM_ServiceSignedPost/1", "BM_BareEasySignedPost/1"},
                                     {"BM_ServiceChangingPost/0", "BM_ServiceSignedPost/0"},
                                     {"BM_ServiceChangingPost/1", "BM_ServiceSignedPost/1"}});
}
