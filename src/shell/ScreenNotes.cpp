#include "shell/ScreenNotes.h"

#include <memory>

#include "platform/device/UrlOpener.h"
#include "platform/ui/Application.h"
#include "platform/ui/PromptLog.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sdk/OutsideServices.h"
#include "sdk/alipay/SimulatedAlipayClient.h"
#include "sdk/im/ImConversationViewController.h"
#include "sdk/im/SimulatedImClient.h"
#include "sdk/qq/SimulatedQqClient.h"
#include "sdk/wechat/SimulatedWeChatClient.h"
#include "sdk/weibo/SimulatedWeiboClient.h"
#include "shell/AppWait.h"

namespace selvaro {

namespace {

// The screen drawn hears the chat's messages (the trip list's badges), or holds the conversation screen's view
// (the order detail's chat, whichever of its tabs shows).
bool showsChat(const Rendering& drawing, const SimulatedImClient& im) {
  const auto& screen = drawing.screen;
  if (!screen) return false;
  auto hears = im.receiveDelegate();
  if (hears && dynamic_cast<ImReceiveMessageDelegate*>(screen.get()) == hears.get()) return true;
  auto chat = std::dynamic_pointer_cast<ImConversationViewController>(im.conversationListener());
  auto screenView = screen->viewIfLoaded();
  if (!chat || !screenView) return false;
  for (const View* v = chat->viewIfLoaded().get(); v; v = v->superview())
    if (v == screenView.get()) return true;
  return false;
}

// The chat connect whose line a drawing carried last, so that a new one is told once wherever it begins.
struct ChatWaitSaid {
  std::weak_ptr<const SimulatedImClient> client;
  size_t connects = 0;
};

bool chatWaitIsNew(const std::shared_ptr<SimulatedImClient>& im) {
  static ChatWaitSaid said;
  if (said.client.lock() == im && said.connects == im->connectsAsked()) return false;
  said = {im, im->connectsAsked()};
  return true;
}

}  // namespace

std::string ScreenNotes::flashed(const Rendering& drawing) {
  auto gone = PromptLog::shared().takeGone(drawing);
  // Nothing of an app in the background is in sight: what it showed meanwhile is drawn when it comes back, if it
  // is still there.
  if (auto window = Application::shared().keyWindow(); window && window->backgrounded()) gone.clear();
  std::string out;
  for (size_t i = 0; i < gone.size();) {
    size_t same = 1;
    while (i + same < gone.size() && gone[i + same] == gone[i]) ++same;
    std::string line = "(shown and gone) " + gone[i];
    if (same > 1) line += " (x" + std::to_string(same) + ")";
    out += TextRenderer::printable(line) + "\n";
    i += same;
  }
  return out;
}

std::string ScreenNotes::opened() {
  auto& opener = UrlOpener::shared();
  std::string out;
  // An address is one line whatever it holds: a newline in a scanned one cannot begin a line of the shell's own.
  for (const auto& url : opener.openedSinceShown()) out += TextRenderer::printableLine("(opened) " + url) + "\n";
  opener.markShown();
  return out;
}

std::string ScreenNotes::around(const Rendering& drawing) {
  std::string out;
  auto& services = OutsideServices::shared();
  auto waiting = [&out](const char* what, const char* answers) {
    out += std::string("(waiting for ") + what + ": " + answers + ")\n";
  };
  // A line only while the outside app holds the request and the app still takes its answer.
  switch (AppWait::now()) {
    case AppWait::Kind::WeChatSignIn:
      if (auto wechat = services.simulatedWeChat(); wechat && wechat->awaitingAuth())
        waiting("WeChat sign-in", "answer wechat auth <code>, or wechat authfail <errCode>");
      break;
    case AppWait::Kind::WeChatPay:
      if (auto wechat = services.simulatedWeChat(); wechat && !wechat->pendingPrepayId().empty())
        waiting("WeChat Pay", "answer wechat pay <errCode> (0 paid, -2 cancelled)");
      break;
    case AppWait::Kind::QqSignIn:
      if (auto qq = services.simulatedQq(); qq && qq->awaitingLogin())
        waiting("QQ sign-in", "answer qq login <openid>, or qq fail [cancel]");
      break;
    case AppWait::Kind::WeiboSignIn:
      if (auto weibo = services.simulatedWeibo(); weibo && weibo->awaitingAuth())
        waiting("Weibo sign-in", "answer weibo auth <uid>, or weibo fail <statusCode>");
      break;
    case AppWait::Kind::Alipay:
      if (auto alipay = services.simulatedAlipay(); alipay && alipay->awaitingAnswer())
        waiting("Alipay", "answer alipay <resultStatus> (9000 paid, 6001 cancelled)");
      break;
    case AppWait::Kind::None:
      break;
  }
  if (auto im = services.simulatedIm(); im && im->pendingConnects() > 0) {
    // Both are asked every time, so a connect that began is told once even when it begins on a chat screen.
    const bool isNew = chatWaitIsNew(im);
    if (isNew || showsChat(drawing, *im)) waiting("the chat server", "answer im connect ok|error|badtoken");
  }
  return out;
}

}  // namespace selvaro
