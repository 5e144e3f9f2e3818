// N GET requests in flight at once through CurlTransport (sent on the main loop, replies counted there) against
// libcurl's multi handle used directly (the same requests added to one reused multi handle, driven with
// curl_multi_perform and curl_multi_poll). Both keep their connections between rounds; the server answers every
// connection from one epoll thread, with a listen queue that takes a thousand connects at once.

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "FixedReplyServer.h"
#include "PairedMain.h"
#include "net/CurlTransport.h"
#include "net/HttpBodies.h"
#include "platform/loop/RunLoop.h"

namespace selvaro {
namespace {

const char kReply[] = R"({"err_code":"0","err_msg":"","data":{"list":[1,2,3]}})";

// The server lives as long as the process.
std::string& serverUrl() {
  static std::string* url = new std::string((new bench::FixedReplyServer(kReply))->url("/list"));
  return *url;
}

void BM_TransportInFlight(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RunLoop::resetMain(std::make_shared<SystemClock>());
  auto transport = std::make_unique<CurlTransport>();
  HttpRequest request = makeGet(serverUrl());
  auto round = [&] {
    int answered = 0;
    int ok = 0;
    std::string failure;
    std::vector<std::unique_ptr<HttpRequestHandle>> handles;
    handles.reserve(n);
    for (int i = 0; i < n; ++i) {
      handles.push_back(transport->send(request, [&](HttpResponse r) {
        ++answered;
        ok += r.status == 200;
        if (r.status != 200 && failure.empty()) failure = r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error;
      }));
    }
    RunLoop::main().runUntil([&] { return answered == n; }, 60);
    if (ok != n) state.SkipWithError(("requests failed: " + std::to_string(answered) + " answered, " + failure).c_str());
  };
  round();  // opens the connections
  for (auto _ : state) round();
  transport.reset();
  RunLoop::resetMain(std::make_shared<SystemClock>());
}
BENCHMARK(BM_TransportInFlight)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->UseRealTime()->MinTime(0.5);

size_t discard(char*, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(size * count, '\0');
  return size * count;
}

void BM_CurlMultiInFlight(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  curl_global_init(CURL_GLOBAL_DEFAULT);
  CURLM* multi = curl_multi_init();
  // By default the cache keeps four connections per handle still added, so removing a round's handles would close
  // nearly all of them: every round would reconnect (and a long run would run out of local ports in TIME_WAIT).
  // Kept like the transport keeps them, the comparison is of driving the requests only.
  curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, static_cast<long>(std::max(16, n * 4)));
  std::string url = serverUrl();
  std::vector<std::string> replies(n);
  auto round = [&] {
    std::vector<CURL*> easies;
    for (int i = 0; i < n; ++i) {
      CURL* easy = curl_easy_init();
      replies[i].clear();
      curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
      curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
      curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, &replies[i]);
      curl_multi_add_handle(multi, easy);
      easies.push_back(easy);
    }
    int running = 1;
    int ok = 0;
    while (running > 0) {
      curl_multi_perform(multi, &running);
      int queued = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        long status = 0;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
        ok += msg->msg == CURLMSG_DONE && msg->data.result == CURLE_OK && status == 200;
      }
      if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (CURL* easy : easies) {
      curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
    }
    if (ok != n) state.SkipWithError("requests failed");
  };
  round();  // opens the connections
  for (auto _ : state) round();
  curl_multi_cleanup(multi);
}
BENCHMARK(BM_CurlMultiInFlight)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->UseRealTime()->MinTime(0.5);

}  // namespace
}  // namespace selvaro

int main(int argc, char** argv) {
  selvaro::bench::Pairs pairs;
  for (const char* n : {"1", "10", "100", "1000"})
    pairs.emplace_back(std::string("BM_TransportInFlight/") + n, std::string("BM_CurlMultiInFlight/") + n);
  return selvaro::bench::pairedMain(argc, argv, pairs, 5);
}
