// A form post round trip over loopback through CurlTransport (send on the main loop, wait there for the reply)
// against a bare libcurl easy handle making the same request on its reused connection: the difference is what
// driving the multi handle from the main loop and the per-request set-up cost.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <optional>

#include "net/CurlTransport.h"
#include "net/HttpBodies.h"
#include "ThreadTimes.h"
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

size_t discard(char*, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(size * count, '\0');
  return size * count;
}

void BM_BareCurlEasyFormPost(benchmark::State& state) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  std::string url = server().url("/order/detail");
  std::string body = formEncode(kFields);
  std::string reply;
  CURL* easy = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded; charset=utf-8");
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
  auto roundTrip = [&] {
    reply.clear();
    long status = 0;
    if (curl_easy_perform(easy) != CURLE_OK || curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
        status != 200) {
      state.SkipWithError("request failed");
    }
  };
  roundTrip();  // opens the connection
  {
    bench::ThreadTimes times(state);
    for (auto _ : state) roundTrip();
  }
  curl_easy_cleanup(easy);
  curl_slist_free_all(headers);
}
BENCHMARK(BM_BareCurlEasyFormPost)->UseRealTime()->MinTime(2.0);

}  // namespace
}  // namespace selvaro

BENCHMARK_MAIN();
