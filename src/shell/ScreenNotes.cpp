#include "shell/ScreenNotes.h"

#include "platform/ui/PromptLog.h"
#include "platform/ui/TextRenderer.h"
#include "sdk/OutsideServices.h"
#include "sdk/alipay/SimulatedAlipayClient.h"
#include "sdk/im/SimulatedImClient.h"
#include "sdk/qq/SimulatedQqClient.h"
#include "sdk/wechat/SimulatedWeChatClient.h"
#include "sdk/weibo/SimulatedWeiboClient.h"

namespace selvaro {

std::string ScreenNotes::flashed(const Rendering& drawing) {
  std::string out;
  for (const auto& text : PromptLog::shared().takeGone(drawing))
    out += TextRenderer::printable("(shown and gone) " + text) + "\n";
  return out;
}

std::string ScreenNotes::around() {
  std::string out;
  auto& services = OutsideServices::shared();
  auto waiting = [&out](const char* what, const char* answers) {
    out += std::string("(waiting for ") + what + ": " + answers + ")\n";
  };
  if (auto wechat = services.simulatedWeChat()) {
    if (wechat->awaitingAuth()) waiting("WeChat sign-in", "answer wechat auth <code>, or wechat authfail <errCode>");
    if (!wechat->pendingPrepayId().empty()) waiting("WeChat Pay", "answer wechat pay <errCode> (0 paid, -2 cancelled)");
  }
  if (auto qq = services.simulatedQq(); qq && qq->awaitingLogin())
    waiting("QQ sign-in", "answer qq login <openid>, or qq fail [cancel]");
  if (auto weibo = services.simulatedWeibo(); weibo && weibo->awaitingAuth())
    waiting("Weibo sign-in", "answer weibo auth <uid>, or weibo fail <statusCode>");
  if (auto alipay = services.simulatedAlipay(); alipay && alipay->awaitingAnswer())
    waiting("Alipay", "answer alipay <resultStatus> (9000 paid, 6001 cancelled)");
  if (auto im = services.simulatedIm(); im && im->pendingConnects() > 0)
    waiting("the chat server", "answer im connect ok|error|badtoken");
  return out;
}

}  // namespace selvaro
