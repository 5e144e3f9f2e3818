#pragma once
// The shell's `answer`: plays a simulated outside app's answer (WeChat, QQ, Weibo, Alipay, the push service, the
// chat server) and says what the app did with it, read from what followed: whether the app still took that answer
// (its flow state), the sign-in it went on with, the chat's connection and counts. An answer nothing waited for
// still reaches the app, as an outside app may open it at any time. Main loop thread.

#include <functional>

#include "shell/CommandParser.h"
#include "shell/ShellHooks.h"

namespace selvaro {

class ShellAnswers {
 public:
  // The forms `answer` takes, one a line.
  static const char* forms();
  // runFor lets time pass on the main loop (real or manual), so that the answer reaches the app and what the app
  // does with it follows.
  static CommandOutcome run(const ParsedCommand& c, const std::function<void(double)>& runFor);
};

}  // namespace selvaro
