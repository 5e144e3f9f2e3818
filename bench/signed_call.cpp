// Client-side cost of one signed user-API call: build the parameters, sort and sign the array, encode the form,
// then read a 5 KB reply envelope and map its payload into catalogue models. No network: the transport is the fake.

#include <benchmark/benchmark.h>

#include "app/api/SLbaseService.h"
#include "app/api/Signature.h"
#include "app/models/SLProListItemModel.h"
#include "net/HttpBodies.h"
#include "support/AppHarness.h"

namespace selvaro {
namespace {

std::string fiveKbReply() {
  Value items = Value::array();
  while (toJsonText(items).size() < 5000) {
    items.push_back({{"id", std::to_string(items.size() + 100)},
                     {"title", "东京一日游 · 富士山与河口湖"},
                     {"price", 399},
                     {"pic", "http://img.test/p.jpg"},
                     {"sellnum", "120"},
                     {"star", "5"},
                     {"theme", "locals"},
                     {"price_unit", "元/人"}});
  }
  return toJsonText(Value{{"err_code", "0"}, {"err_msg", "成功"}, {"data", {{"list", items}}}});
}

class MappingService : public SLbaseService {
 public:
  void processResponseObject(const Value& payload) override {
    for (const auto& item : payload["list"]) {
      SLProListItemModel model;
      model.setAttributes(item);
      benchmark::DoNotOptimize(model.raw("price"));
    }
  }
};

void BM_SignedCallClientWork(benchmark::State& state) {
  AppHarness app;
  const std::string reply = fiveKbReply();
  auto service = std::make_shared<MappingService>();
  for (auto _ : state) {
    Params params{{"city_id", "12"}, {"country_id", "3"}, {"page", "1"}, {"theme", "locals"}, {"tags_id", "东京"}};
    SignatureArray array{"12", "3", "1", "locals", "东京", "salt~"};
    service->postAPII("/service/plist", array, params);
    app.fake().respondJson(200, "text/html", reply);
    app.runUntilIdle();
  }
  state.SetLabel("5 KB reply, " + std::to_string(parseJson(reply)->at("data")["list"].size()) + " items mapped");
}
BENCHMARK(BM_SignedCallClientWork)->Unit(benchmark::kMicrosecond);

// The share of the reply's parse alone, for reading the figure above.
void BM_ParseFiveKbReplyOnly(benchmark::State& state) {
  const std::string reply = fiveKbReply();
  for (auto _ : state) benchmark::DoNotOptimize(parseJson(reply));
}
BENCHMARK(BM_ParseFiveKbReplyOnly)->Unit(benchmark::kMicrosecond);

void BM_SignatureOnly(benchmark::State& state) {
  SignatureArray array{"12", "3", "1", "locals", "东京", "salt~", "username", "token1"};
  for (auto _ : state) benchmark::DoNotOptimize(signatureOf(array));
}
BENCHMARK(BM_SignatureOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace selvaro

BENCHMARK_MAIN();
