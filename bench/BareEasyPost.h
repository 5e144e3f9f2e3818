#pragma once
// The reference side of the round-trip benches: one libcurl easy handle, set up once, posting the same form to
// the same address on its reused connection, as a client with nothing around it would.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>

namespace selvaro::bench {

class BareEasyPost {
 public:
  BareEasyPost(const std::string& url, std::string body) : url_(url), body_(std::move(body)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    easy_ = curl_easy_init();
    headers_ = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded; charset=utf-8");
    headers_ = curl_slist_append(headers_, "Expect:");
    curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body_.data());
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &BareEasyPost::collect);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &reply_);
  }
  ~BareEasyPost() {
    curl_easy_cleanup(easy_);
    curl_slist_free_all(headers_);
  }
  BareEasyPost(const BareEasyPost&) = delete;
  BareEasyPost& operator=(const BareEasyPost&) = delete;

  // One round trip; a failure marks the benchmark.
  void roundTrip(benchmark::State& state) {
    reply_.clear();
    long status = 0;
    if (curl_easy_perform(easy_) != CURLE_OK || curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
        status != 200) {
      state.SkipWithError("request failed");
    }
  }

 private:
  static size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
  }

  std::string url_;
  std::string body_;
  std::string reply_;
  CURL* easy_ = nullptr;
  curl_slist* headers_ = nullptr;
};

}  // namespace selvaro::bench
