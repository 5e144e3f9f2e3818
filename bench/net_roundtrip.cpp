// A form post round trip over loopback through CurlTransport (send on the main loop, wait there for the reply)
// against a bare libcurl easy handle making the same request on its reused connection: the difference is what
// driving the multi handle from the main loop and the per-request set-up cost.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "BareEasyPost.h"
#include "ThreadTimes.h"
#include "net/CurlTransport.h"
#include "net/HttpBodies.h"
#include "platform/loop/RunLoop.h"
#include "support/net/LoopbackServer.h"

namespace selvaro {
namespace {

const FormFields kFields = {{"username", "13800000000"},
                            {"token", "0123456789abcdef"},
                            {"orderNo", "201601010001"},
                            {"remark", "靠窗 安静"},
                            {"signature", "0123456789abcdef0123456789abcdef"}};
const char kReply[] = R"({"err_code":"0","err_msg":"","data":{"orderNo":"201601010001","state":"1"}})";

LoopbackServer& server() {
  static LoopbackServer* s = [] {
    auto* created = new LoopbackServer();
    created->keepRequests(false);
    created->reply("/order/detail", 200, "application/json", kReply);
    return created;
  }();
  return *s;
}

void BM_CurlTransportFormPost(benchmark::State& state) {
  RunLoop::resetMain(std::make_shared<SystemClock>());
  CurlTransport transport;
  HttpRequest request = makeFormPost(server().url("/order/detail"), kFields);
  auto roundTrip = [&] {
    std::optional<HttpResponse> reply;
    auto handle = transport.send(request, [&](HttpResponse r) { reply = std::move(r); });
    RunLoop::main().runUntil([&] { return reply.has_value(); });
    if (!reply || reply->status != 200) state.SkipWithError("request failed");
  };
  roundTrip();  // opens the connection
  bench::ThreadTimes times(state);
  for (auto _ : state) roundTrip();
}
BENCHMARK(BM_CurlTransportFormPost)->UseRealTime()->MinTime(2.0);

void BM_BareCurlEasyFormPost(benchmark::State& state) {
  bench::BareEasyPost post(server().url("/order/detail"), formEncode(kFields));
  post.roundTrip(state);  // opens the connection
  bench::ThreadTimes times(state);
  for (auto _ : state) post.roundTrip(state);
}
BENCHMARK(BM_BareCurlEasyFormPost)->UseRealTime()->MinTime(2.0);

}  // namespace
}  // namespace selvaro

BENCHMARK_MAIN();
