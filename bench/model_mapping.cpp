// Mapping a 1,000-item product list reply into models: parse, then setAttributes per item, as the product list
// screen does with a large page.

#include <benchmark/benchmark.h>

#include "app/models/SLProListItemModel.h"
#include "platform/foundation/Value.h"

namespace selvaro {
namespace {

std::string productListReply(int items) {
  Value list = Value::array();
  for (int i = 0; i < items; ++i) {
    list.push_back({{"id", std::to_string(1000 + i)},
                    {"old_price", 520},
                    {"pic", "http://img.test/products/" + std::to_string(i) + ".jpg"},
                    {"price", 399 + i % 50},
                    {"sellnum", std::to_string(i * 3)},
                    {"star", "4.5"},
                    {"title", "大阪环球影城一日游 · 含接送 " + std::to_string(i)},
                    {"theme", "locals"},
                    {"price_unit", "元/人"},
                    {"unknown_extra", {{"nested", true}}}});
  }
  return toJsonText(Value{{"err_code", "0"}, {"err_msg", "成功"}, {"data", {{"list", list}, {"page", 1}}}});
}

void BM_MapThousandItemProductList(benchmark::State& state) {
  const std::string reply = productListReply(1000);
  for (auto _ : state) {
    auto parsed = parseJson(reply);
    std::vector<std::shared_ptr<SLProListItemModel>> models;
    models.reserve(1000);
    for (const auto& item : (*parsed)["data"]["list"]) {
      auto model = std::make_shared<SLProListItemModel>();
      model->setAttributes(item);
      models.push_back(std::move(model));
    }
    benchmark::DoNotOptimize(models.back()->raw("price"));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_MapThousandItemProductList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace selvaro

BENCHMARK_MAIN();
