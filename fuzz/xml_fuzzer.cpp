// Outside bytes as a WeChat Pay prepay reply: the event-driven XML reader, then the sign check the client runs over
// what it read.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pay/wxpay/WeChatPayFormat.h"
#include "pay/wxpay/XMLHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace selvaro;
  XMLHelper reader;
  reader.startParse(std::string_view(reinterpret_cast<const char*>(data), size));
  WXParams params;
  for (const auto& [key, value] : reader.getDict()) params.emplace_back(key, value);
  (void)wxSign(params, "fuzz-key");
  (void)wxXmlBody(params, wxParam(params, "sign"));
  return 0;
}
