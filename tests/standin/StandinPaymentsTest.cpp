// The stand-in's record of payments on its own, with nothing else between the threads that pay: no server, no
// connection, so that only the record's own lock can keep a trade paying once.

#include <gtest/gtest.h>

#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include "standin/StandinPayments.h"

namespace selvaro {
namespace {

// Every thread pays every trade with both providers, all released together for each trade: each trade pays once with
// each provider, and the payment that paid is the one the record finds.
TEST(StandinPaymentsTest, ATradePaysOnceWithEachProviderOfPaymentsMadeAtOnce) {
  constexpr int kThreads = 16;
  constexpr int kTrades = 400;  // twice this many payments pay: fewer than the record keeps
  const char* const kProviders[] = {"Alipay", "WeChat Pay"};
  StandinPayments payments;
  std::barrier together(kThreads);
  // taken[i][p]: the trades whose payment by thread i with provider p was taken.
  std::vector<std::vector<std::vector<int>>> taken(kThreads, std::vector<std::vector<int>>(2));
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      for (int t = 0; t < kTrades; ++t) {
        StandinPayment payment[2];
        for (int p = 0; p < 2; ++p)
          payment[p] = {kProviders[p], "tx" + std::to_string(i) + "-" + std::to_string(t), "", "SL" + std::to_string(t),
                        100};
        together.arrive_and_wait();
        for (int p = 0; p < 2; ++p)
          if (payments.recordOncePerTrade(payment[p])) taken[i][p].push_back(t);
      }
    });
  }
  for (auto& t : threads) t.join();

  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(kProviders[p]);
    std::vector<int> paid(kTrades);
    for (int i = 0; i < kThreads; ++i) {
      for (int t : taken[i][p]) {
        ++paid[t];
        const auto found = payments.find(kProviders[p], "tx" + std::to_string(i) + "-" + std::to_string(t));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->outTradeNo, "SL" + std::to_string(t));
      }
    }
    for (int t = 0; t < kTrades; ++t) {
      EXPECT_EQ(paid[t], 1) << "trade SL" << t;
      EXPECT_TRUE(payments.tradePaid(kProviders[p], "SL" + std::to_string(t)));
    }
  }
  EXPECT_FALSE(payments.tradePaid("WeChat Pay", "SL" + std::to_string(kTrades)));
}

}  // namespace
}  // namespace selvaro
