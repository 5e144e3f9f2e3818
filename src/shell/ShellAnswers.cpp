#include "shell/ShellAnswers.h"

#include <optional>
#include <string>

#include "app/session/OutsideSignIn.h"
#include "app/session/SessionRecord.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/Window.h"
#include "sdk/OutsideServices.h"
#include "sdk/alipay/SimulatedAlipayClient.h"
#include "sdk/im/SimulatedImClient.h"
#include "sdk/push/SimulatedPushClient.h"
#include "sdk/qq/SimulatedQqClient.h"
#include "sdk/wechat/SimulatedWeChatClient.h"
#include "sdk/weibo/SimulatedWeiboClient.h"
#include "shell/AppWait.h"

namespace selvaro {

namespace {

using RunFor = std::function<void(double)>;

constexpr const char* kForms =
    "  answer wechat auth <code>            WeChat sign-in: agreed, with the code WeChat hands over\n"
    "  answer wechat authfail <errCode>     WeChat sign-in: refused (-2 cancelled, -4 denied)\n"
    "  answer wechat pay <errCode>          WeChat Pay: 0 paid, -2 cancelled, other codes failed\n"
    "  answer qq login <openid>             QQ sign-in: agreed, as that QQ user\n"
    "  answer qq fail [cancel]              QQ sign-in: failed, or cancelled\n"
    "  answer weibo auth <uid>              Weibo sign-in: agreed, as that Weibo user\n"
    "  answer weibo fail <statusCode>       Weibo sign-in: -1 cancelled, -3 denied\n"
    "  answer alipay <resultStatus> [memo]  Alipay: 9000 paid, 6001 cancelled, 4000 failed\n"
    "  answer push regid <id>               the push service registers the device\n"
    "  answer im connect ok|error|badtoken  the chat server answers the connect that waits\n"
    "  answer im unread <target> <n>        n unread messages in the conversation with target\n"
    "  answer im message <sender> <text>    a chat message arrives from sender\n";

// Long enough for the outside app's return to reach the app, and its library's response the screen that waits.
constexpr double kDeliveryMoment = 0.05;
// A sign-in the answer set off is followed this long at most, in steps, before the answer says none came yet.
constexpr double kLongestSignIn = 5;
constexpr double kSignInStep = 0.05;

CommandOutcome badAnswer(const std::string& why) { return CommandOutcome::failed(why + "\nusage:\n" + kForms); }

CommandOutcome notSimulated(const std::string& service) {
  return CommandOutcome::failed(service + " is not simulated in this run");
}

std::optional<int> smallInteger(const std::string& text) {
  auto n = CommandParser::parseInteger(text);
  if (!n || *n < -1000000 || *n > 1000000) return std::nullopt;
  return static_cast<int>(*n);
}

// The sign-in's request is out while its spinner ("登录中...") shows.
bool spinnerShown() {
  auto window = Application::shared().keyWindow();
  if (!window) return false;
  for (const auto& hud : ProgressHud::hudsIn(*window))
    if (hud->mode() == ProgressHud::Mode::Indeterminate) return true;
  return false;
}

struct SignInAnswer {
  std::string service;  // "wechat"
  AppWait::Kind flow;   // the sign-in it answers
  std::string what;     // the form typed, for an answer nothing waited for: "auth", "fail -1"
  std::string done;     // what the outside app did: "authorised"
  bool agreed = false;  // the user agreed, so the app goes on to sign in with the account
  bool outsideWaited = false;
};

// Plays the answer, then tells what the app did with it: nothing (it waited for no sign-in, or for another one),
// ended its sign-in, or signed in, asked for a mobile number to bind, or failed to.
CommandOutcome signInAnswered(const SignInAnswer& a, const RunFor& runFor, const std::function<void()>& play) {
  const AppWait::Kind before = AppWait::now();
  enum class Heard { Nothing, SignedIn, BindMobile } heard = Heard::Nothing;
  auto& center = NotificationCenter::defaultCenter();
  ObserverToken signedIn = center.addObserver(OutsideSignIn::kLoginInAppDelegate,
                                              [&heard](const Notification&) { heard = Heard::SignedIn; });
  ObserverToken bind =
      center.addObserver(OutsideSignIn::kLoginPhoneOccur, [&heard](const Notification&) { heard = Heard::BindMobile; });
  play();
  runFor(kDeliveryMoment);

  const std::string head = a.service + ": ";
  const AppWait::Kind after = AppWait::now();
  if (before == AppWait::Kind::None)
    return CommandOutcome::done(head + "answered " + a.what + ", but no sign-in was waiting");
  if (before != a.flow) {
    return CommandOutcome::done(head + a.done + ", but the app " + (a.outsideWaited ? "now " : "") + "waits for " +
                                AppWait::name(before) + " and ignored it");
  }
  if (after == a.flow) return CommandOutcome::done(head + a.done + ", but the app did not take it and still waits");
  if (!a.agreed) return CommandOutcome::done(head + a.done + "; the app ended its sign-in");

  for (double waited = 0; heard == Heard::Nothing && spinnerShown() && waited < kLongestSignIn; waited += kSignInStep)
    runFor(kSignInStep);
  switch (heard) {
    case Heard::SignedIn:
      return CommandOutcome::done(head + a.done + "; the app signed in as " + SessionRecord::username());
    case Heard::BindMobile:
      return CommandOutcome::done(head + a.done + "; the app asks for a mobile number to bind the account to");
    case Heard::Nothing:
      break;
  }
  if (spinnerShown()) return CommandOutcome::done(head + a.done + "; the app is signing in, no reply yet");
  return CommandOutcome::done(head + a.done + "; the app did not sign in");
}

// A payment answered as paid goes to the provider's server first; its answer decides what the outside app returns.
constexpr double kLongestReport = 10;
constexpr double kReportStep = 0.05;

// Lets time pass while the provider's server has the payment; false when it has not answered by then.
bool providerAnswered(const std::function<bool()>& reporting, const RunFor& runFor) {
  for (double waited = 0; reporting() && waited < kLongestReport; waited += kReportStep) runFor(kReportStep);
  return !reporting();
}

// What the provider's server made of a payment the outside app was told was paid: nothing when it took it. Its
// reason is the server's text, kept on the answer's line so that it cannot begin a line of the shell's own.
std::string providerRefusal(const std::string& provider, const std::string& refusal, const std::string& answered) {
  if (refusal.empty()) return "";
  return ", but " + provider + " did not take the payment (" + TextRenderer::printableLine(refusal) +
         ") and its app answered " + answered;
}

// What the app did with a payment's result: the pay screen that waited for it took it, or did not act on it, or
// none waited.
std::string paymentTaken(AppWait::Kind kind, AppWait::Kind before) {
  if (before == AppWait::Kind::None) return ", but no pay screen waited for it and the app ignored it";
  if (before != kind) return std::string(", but the app now waits for ") + AppWait::name(before) + " and ignored it";
  if (AppWait::now() == kind) return "; the pay screen did not act on it and still waits";
  return "; the pay screen took it";
}

CommandOutcome answerWeChat(const ParsedCommand& c, const RunFor& runFor) {
  auto client = OutsideServices::shared().simulatedWeChat();
  if (!client) return notSimulated("wechat");
  std::string what = c.args.size() > 1 ? CommandParser::lower(c.args[1]) : "";
  SignInAnswer a{"wechat", AppWait::Kind::WeChatSignIn, "", "", false, client->awaitingAuth()};
  if (what == "auth" && c.args.size() == 3) {
    a.what = "auth";
    a.done = "authorised";
    a.agreed = true;
    return signInAnswered(a, runFor, [&] { client->answerAuth(c.args[2]); });
  }
  if (what == "authfail" && c.args.size() == 3) {
    auto code = smallInteger(c.args[2]);
    if (!code) return badAnswer("the error code must be a number");
    a.what = "authfail " + c.args[2];
    a.done = "authorisation refused with " + c.args[2];
    return signInAnswered(a, runFor, [&] { client->answerAuthError(*code); });
  }
  if (what == "pay" && c.args.size() == 3) {
    auto code = smallInteger(c.args[2]);
    if (!code) return badAnswer("the error code must be a number (0 paid, -2 cancelled)");
    const std::string prepayId = client->pendingPrepayId();
    const AppWait::Kind before = AppWait::now();
    client->answerPay(*code);
    const bool reported = client->reportingPayment();
    const bool answered = providerAnswered([&client] { return client->reportingPayment(); }, runFor);
    runFor(kDeliveryMoment);
    if (prepayId.empty()) return CommandOutcome::done("wechat: answered " + c.args[2] + ", but no payment was waiting");
    const std::string head = "wechat: payment " + prepayId + " answered with " + c.args[2];
    if (!answered) return CommandOutcome::done(head + ", but WeChat Pay has not answered yet; the app still waits");
    const std::string refused = reported ? providerRefusal("WeChat Pay", client->refusal(), "-1") : "";
    return CommandOutcome::done(head + refused + paymentTaken(AppWait::Kind::WeChatPay, before));
  }
  return badAnswer("wechat takes auth <code>, authfail <errCode> or pay <errCode>");
}

CommandOutcome answerQq(const ParsedCommand& c, const RunFor& runFor) {
  auto client = OutsideServices::shared().simulatedQq();
  if (!client) return notSimulated("qq");
  std::string what = c.args.size() > 1 ? CommandParser::lower(c.args[1]) : "";
  SignInAnswer a{"qq", AppWait::Kind::QqSignIn, "", "", false, client->awaitingLogin()};
  if (what == "login" && c.args.size() == 3) {
    a.what = "login";
    a.done = "logged in";
    a.agreed = true;
    return signInAnswered(a, runFor, [&] { client->answerLogin(c.args[2]); });
  }
  if (what == "fail" && (c.args.size() == 2 || (c.args.size() == 3 && CommandParser::lower(c.args[2]) == "cancel"))) {
    const bool cancelled = c.args.size() == 3;
    a.what = cancelled ? "fail cancel" : "fail";
    a.done = cancelled ? "cancelled" : "login failed";
    return signInAnswered(a, runFor, [&] { client->answerLoginFailed(cancelled); });
  }
  return badAnswer("qq takes login <openid> or fail [cancel]");
}

CommandOutcome answerWeibo(const ParsedCommand& c, const RunFor& runFor) {
  auto client = OutsideServices::shared().simulatedWeibo();
  if (!client) return notSimulated("weibo");
  std::string what = c.args.size() > 1 ? CommandParser::lower(c.args[1]) : "";
  SignInAnswer a{"weibo", AppWait::Kind::WeiboSignIn, "", "", false, client->awaitingAuth()};
  if (what == "auth" && c.args.size() == 3) {
    a.what = "auth";
    a.done = "authorised";
    a.agreed = true;
    return signInAnswered(a, runFor, [&] { client->answerAuth(c.args[2]); });
  }
  if (what == "fail" && c.args.size() == 3) {
    auto code = smallInteger(c.args[2]);
    if (!code) return badAnswer("the status code must be a number (-1 cancelled, -3 denied)");
    a.what = "fail " + c.args[2];
    a.done = "authorisation failed with " + c.args[2];
    return signInAnswered(a, runFor, [&] { client->answerAuthFailed(*code); });
  }
  return badAnswer("weibo takes auth <uid> or fail <statusCode>");
}

CommandOutcome answerAlipay(const ParsedCommand& c, const RunFor& runFor) {
  auto client = OutsideServices::shared().simulatedAlipay();
  if (!client) return notSimulated("alipay");
  if (c.args.size() < 2 || !CommandParser::parseInteger(c.args[1])) {
    return badAnswer("alipay takes a result status such as 9000 (paid), 6001 (cancelled) or 4000 (failed)");
  }
  // Say which order the answer is for, so a person sees what the Alipay app was handed.
  const bool waiting = client->awaitingAnswer();
  const std::string tradeNo = getString(client->lastOrder(), "out_trade_no");
  const std::string fee = getString(client->lastOrder(), "total_fee");
  const AppWait::Kind before = AppWait::now();
  client->answerPayment(c.args[1], c.rest(2));
  const bool reported = client->reportingPayment();
  const bool answered = providerAnswered([&client] { return client->reportingPayment(); }, runFor);
  runFor(kDeliveryMoment);
  if (!waiting) return CommandOutcome::done("alipay: answered " + c.args[1] + ", but no order was waiting");
  const std::string head = "alipay: answered " + c.args[1] + " for order " + tradeNo + " (" + fee + " 元)";
  if (!answered) return CommandOutcome::done(head + ", but Alipay has not answered yet; the app still waits");
  const std::string refused =
      reported ? providerRefusal("Alipay", client->refusal(), SimulatedAlipayClient::kRejectedStatus) : "";
  return CommandOutcome::done(head + refused + paymentTaken(AppWait::Kind::Alipay, before));
}

CommandOutcome answerPush(const ParsedCommand& c) {
  auto client = OutsideServices::shared().simulatedPush();
  if (!client) return notSimulated("push");
  if (c.args.size() == 3 && CommandParser::lower(c.args[1]) == "regid") {
    client->setRegistrationId(c.args[2]);
    return CommandOutcome::done("push: registration id set");
  }
  return badAnswer("push takes regid <id>");
}

CommandOutcome answerIm(const ParsedCommand& c, const RunFor& runFor) {
  auto client = OutsideServices::shared().simulatedIm();
  if (!client) return notSimulated("im");
  std::string what = c.args.size() > 1 ? CommandParser::lower(c.args[1]) : "";
  if (what == "connect" && c.args.size() == 3) {
    std::string how = CommandParser::lower(c.args[2]);
    SimulatedImClient::ConnectOutcome outcome;
    if (how == "ok") {
      outcome = SimulatedImClient::ConnectOutcome::kSuccess;
    } else if (how == "error") {
      outcome = SimulatedImClient::ConnectOutcome::kError;
    } else if (how == "badtoken") {
      outcome = SimulatedImClient::ConnectOutcome::kBadToken;
    } else {
      return badAnswer("im connect takes ok, error or badtoken");
    }
    const size_t held = client->messagesWaitingOnServer();
    if (!client->completeConnect(outcome))
      return CommandOutcome::done("im: answered connect " + c.args[2] + ", but no connect was waiting");
    runFor(kDeliveryMoment);
    std::string said = "im: connect answered " + how;
    if (client->isConnected() && held > 0)
      said += "; " + std::to_string(held) + (held == 1 ? " message" : " messages") + " the server held arrived";
    return CommandOutcome::done(said);
  }
  if (what == "unread" && c.args.size() == 4) {
    auto n = smallInteger(c.args[3]);
    if (!n || *n < 0) return badAnswer("the unread count must be a number from 0");
    // The count belongs to a signed-in traveller's conversations: signed out, the app has none to keep it in.
    if (!SessionRecord::signedIn()) {
      return CommandOutcome::done("im: answered unread " + c.args[2] + " " + c.args[3] +
                                  ", but nobody is signed in and the app ignored it");
    }
    client->setUnreadCount(c.args[2], *n);
    const std::string said = "im: " + c.args[2] + " has " + c.args[3] + " unread";
    // The app sets the icon badge as it enters the background, so a count that comes while it is there waits.
    if (Application::shared().state() == Application::State::Background)
      return CommandOutcome::done(said + "; the icon badge takes the count when the app next goes to the background");
    return CommandOutcome::done(said);
  }
  if (what == "message" && c.args.size() >= 4) {
    const std::string& sender = c.args[2];
    client->simulateIncomingMessage(sender, c.rest(3));
    if (!client->isConnected()) {
      // The server keeps it and hands it over with the next connect that succeeds.
      std::string said =
          "im: the chat is not connected; the message from " + sender + " waits on the server until the app connects";
      if (client->pendingConnects() > 0) said += " (answer im connect ok)";
      return CommandOutcome::done(said);
    }
    runFor(kDeliveryMoment);
    const int unread = client->privateUnreadCount(sender);
    // The conversation on screen reads what arrives in it; elsewhere it counts as unread.
    if (unread == 0)
      return CommandOutcome::done("im: message from " + sender + " arrived and was read in the open chat");
    return CommandOutcome::done("im: message from " + sender + " arrived (" + std::to_string(unread) + " unread)");
  }
  return badAnswer("im takes connect ok|error|badtoken, unread <target> <n> or message <sender> <text>");
}

}  // namespace

const char* ShellAnswers::forms() { return kForms; }

CommandOutcome ShellAnswers::run(const ParsedCommand& c, const std::function<void(double)>& runFor) {
  if (c.args.empty()) return badAnswer("answer needs a service");
  std::string service = CommandParser::lower(c.args[0]);
  if (service == "wechat") return answerWeChat(c, runFor);
  if (service == "qq") return answerQq(c, runFor);
  if (service == "weibo") return answerWeibo(c, runFor);
  if (service == "alipay") return answerAlipay(c, runFor);
  if (service == "push") return answerPush(c);
  if (service == "im") return answerIm(c, runFor);
  return badAnswer("no simulated service \"" + c.args[0] + "\"");
}

}  // namespace selvaro
