#include "shell/Shell.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>
#include <sstream>
#include <utility>

#include "platform/device/UrlOpener.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/PromptLog.h"
#include "platform/ui/TextRenderer.h"
#include "shell/ScreenNotes.h"

namespace selvaro {

namespace {

// What the app does "in a moment": a timer of at most a second (a list opening, the next screen after a reply, an
// animation), coming due within a second and a half of the command's end or of the last reply it waited for. A
// countdown re-arms its second again and again, so it soon falls outside. However long replies take, the drawing
// comes after a few seconds; what lands later is drawn when it lands.
constexpr double kMomentTimer = 1.0;
constexpr double kMomentWindow = 1.5;
constexpr double kLongestMoment = 5.0;

bool onManualClock() { return dynamic_cast<ManualClock*>(&RunLoop::main().clock()) != nullptr; }

// Each run of digits as one mark: two drawings that differ only in their numbers (a countdown's seconds) read alike.
std::string withoutNumbers(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      out += text[i];
    } else if (i == 0 || !std::isdigit(static_cast<unsigned char>(text[i - 1]))) {
      out += '#';
    }
  }
  return out;
}

// The argument that names an element on the screen, by its words or its number, for the commands of a finger.
std::optional<size_t> targetArgument(const std::string& command) {
  static const std::map<std::string, size_t> kTargets = {
      {"tap", 0},    {"touch", 0}, {"type", 0}, {"clear", 0}, {"delete", 0}, {"scroll", 0},
      {"drag", 0},   {"pull", 0},  {"alert", 0}, {"sheet", 0}, {"swipe", 1},
  };
  auto found = kTargets.find(command);
  if (found == kTargets.end()) return std::nullopt;
  return found->second;
}

}  // namespace

Shell::Shell(std::ostream& out) : Shell(out, Options{}) {}

Shell::Shell(std::ostream& out, Options options)
    : out_(out), options_(options), hooks_(ShellHooks::defaults()), commands_(hooks_, &Shell::runFor) {}

void Shell::runFor(double seconds) {
  auto& loop = RunLoop::main();
  if (onManualClock()) {
    loop.advance(seconds);
  } else {
    loop.runUntil([] { return false; }, seconds);
  }
}

int Shell::run(LineSource& source) {
  runFor(options_.settleSeconds);
  settle(Moment{});  // all the launch set going
  out_.drawn(drawing(true));
  out_.flush();
  const bool echo = source.echoes();
  for (;;) {
    auto line = readLine(source);
    if (!line || !execute(*line, echo)) break;
  }
  return 0;
}

std::optional<std::string> Shell::readLine(LineSource& source) {
  // Keys a person typed while the last command ran came before its drawing: they were typed over what was in sight
  // when the line before was ended.
  const bool typedAhead = source.typedByHand() && source.typing();
  if (typedAhead) typedOver_ = enteredOver_;
  auto line = awaitLine(source);
  enteredOver_ = typedAhead && typedOver_ ? *typedOver_ : lastNumbers_;
  return line;
}

std::optional<std::string> Shell::awaitLine(LineSource& source) {
  auto& loop = RunLoop::main();
  // What happened since the last drawing is drawn before the next line is taken, once its moment has passed; below
  // what is being typed, which then comes back.
  auto drawWhatHappened = [&](const Moment& since, bool waitsForTyping) {
    if (!somethingToDraw()) return;
    settle(since);
    const Numbering read = lastNumbers_;
    std::string text = drawing(false);
    if (text.empty()) return;
    if (waitsForTyping && !typedOver_ && (source.typing() || source.hasLine())) typedOver_ = read;
    source.stepAside();
    out_.drawn(text);
    out_.flush();
    source.stepBack();
  };
  if (source.descriptor() < 0) {
    // Input that never waits (a script, a string). On the real clock, what is ready runs first, as it would
    // while a person types; on a manual clock time and work move only by command.
    if (!onManualClock()) {
      const Moment since = momentBegins();
      loop.runUntilIdle();
      drawWhatHappened(since, false);
    }
    return source.next();
  }
  source.begin();
  if (source.hasLine()) return source.next();
  // The input is one more thing the loop sleeps on; it is watched only while no command runs, so a command that
  // runs the loop never reads the next line.
  IoWatch input = loop.watch(source.descriptor(), kIoReadable, [this, &source](unsigned) {
    source.readAvailable();
    // A line typed away to nothing begins again: what comes next is typed over the drawing in sight.
    if (!source.typing() && !source.hasLine()) typedOver_.reset();
  });
  if (!input.active()) return source.next();
  for (;;) {
    const Moment since = momentBegins();
    loop.runUntil([&] { return source.hasLine() || somethingToDraw(); }, 3600);
    drawWhatHappened(since, true);
    if (source.hasLine()) break;
  }
  input.reset();
  return source.next();
}

Shell::Moment Shell::momentBegins() const {
  return {RunLoop::main().timerMark(), options_.transport ? options_.transport->mark() : 0};
}

uint64_t Shell::repliesLanded() const { return options_.transport ? options_.transport->landed() : 0; }

void Shell::settle(const Moment& since) {
  if (onManualClock()) return;
  auto& loop = RunLoop::main();
  const WatchedTransport* transport = options_.transport.get();
  uint64_t landed = repliesLanded();
  double windowEnd = loop.now() + kMomentWindow;
  loop.runUntil(
      [&] {
        // A reply is a new start: what it sets going belongs to the same moment.
        if (repliesLanded() != landed) {
          landed = repliesLanded();
          windowEnd = loop.now() + kMomentWindow;
        }
        if (transport && transport->waitingSince(since.requests)) return false;
        return !loop.timerSetSince(since.timers, kMomentTimer, windowEnd);
      },
      kLongestMoment);
}

bool Shell::somethingToDraw() {
  if (PromptLog::shared().hasEntries() || !UrlOpener::shared().openedSinceShown().empty()) return true;
  const std::string screen = TextRenderer::renderKeyWindow().text;
  if (screen == lastScreen_) return false;
  return repliesLanded() != repliesDrawn_ || withoutNumbers(screen) != withoutNumbers(lastScreen_);
}

bool Shell::execute(const std::string& line, bool echo) {
  const auto typedOver = std::exchange(typedOver_, std::nullopt);
  std::string error;
  auto parsed = CommandParser::parse(line, &error);
  if (parsed && parsed->empty()) return true;  // blank or comment
  if (echo) echoLine(line, parsed ? &*parsed : nullptr);
  if (!parsed) {
    out_.line("error: " + error);
    out_.flush();
    return true;
  }
  const auto* command = commands_.find(parsed->name);
  if (!command) {
    out_.line("unknown command: " + CommandParser::quoted(parsed->typedName) + " (type help for the list)");
    out_.flush();
    return true;
  }
  if (typedOver) {
    // The person typed a number as an earlier drawing showed it: what it names now is not what they meant.
    if (auto changed = numberChanged(command->name, *parsed, *typedOver); !changed.empty()) {
      out_.line(changed);
      out_.flush();
      return true;
    }
  }

  const Moment since = momentBegins();
  CommandOutcome outcome;
  try {
    outcome = commands_.run(*command, *parsed);
  } catch (const std::exception& e) {
    // A fault in the app must not end the session of the person driving it.
    outcome = CommandOutcome::failed(std::string("the command stopped with an internal error: ") + e.what());
  }
  if (!outcome.message.empty()) out_.line((outcome.ok() ? "" : "error: ") + outcome.message);
  if (outcome.status == CommandOutcome::Status::Quit) {
    out_.flush();
    return false;
  }
  if (outcome.ok() && command->draw != ShellCommands::Draw::Never) {
    runFor(options_.settleSeconds);
    settle(since);
    bool always = command->draw == ShellCommands::Draw::Always;
    std::string before = lastDrawn_;
    out_.drawn(drawing(always));
    if (!always && lastDrawn_ == before) out_.line("(screen unchanged)");
  }
  out_.flush();
  return true;
}

void Shell::echoLine(const std::string& line, const ParsedCommand* parsed) {
  // What is typed into a password field stays off the transcript.
  const auto* command = parsed ? commands_.find(parsed->name) : nullptr;
  if (command && command->name == "type" && parsed->args.size() >= 2 && hooks_.isSecureField &&
      hooks_.isSecureField(parsed->args[0])) {
    out_.line("> " + parsed->name + " " + CommandParser::quoted(parsed->args[0]) + " ***");
    return;
  }
  size_t start = line.find_first_not_of(" \t");
  out_.line("> " + (start == std::string::npos ? "" : line.substr(start)));
}

std::string Shell::drawing(bool always) {
  // Taken before the key window is rendered: the other app came up and went, and is no part of the screen.
  const std::string opened = ScreenNotes::opened();
  Rendering drawn = TextRenderer::renderKeyWindow();
  // What came and went is written before what stays, and even when what stays is as it was.
  std::string out = ScreenNotes::flashed(drawn) + opened;
  std::string text = drawn.text + ScreenNotes::around(drawn);
  lastScreen_ = drawn.text;
  lastNumbers_ = numbering(drawn);
  repliesDrawn_ = repliesLanded();
  if (!always && text == lastDrawn_) return out;
  out += text;
  lastDrawn_ = std::move(text);
  return out;
}

Shell::Numbering Shell::numbering(const Rendering& drawing) {
  Numbering out;
  for (const auto& e : drawing.elements)
    if (e.number > 0) out[e.number].view = e.view;
  // The line each number begins, the first one where several lines seem to.
  std::istringstream lines(drawing.text);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos || line[at] != '#') continue;
    const size_t end = line.find(' ', at);
    auto n = Inspector::numberIn(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (!n) continue;
    auto numbered = out.find(*n);
    if (numbered == out.end() || !numbered->second.line.empty()) continue;
    numbered->second.line = end == std::string::npos ? "" : line.substr(end + 1);
  }
  return out;
}

std::string Shell::numberChanged(const std::string& command, const ParsedCommand& parsed, const Numbering& read) {
  const auto target = targetArgument(command);
  if (!target || *target >= parsed.args.size()) return "";
  const auto n = Inspector::numberIn(parsed.args[*target]);
  if (!n) return "";
  const Numbering now = numbering(TextRenderer::renderKeyWindow());
  const auto was = read.find(*n);
  const auto is = now.find(*n);
  const bool wasThere = was != read.end(), isThere = is != now.end();
  if (wasThere == isThere &&
      (!isThere || (was->second.view.lock() == is->second.view.lock() && was->second.line == is->second.line)))
    return "";
  const std::string number = "#" + std::to_string(*n);
  return "the numbers changed while you typed: " +
         (isThere ? number + " is now " + is->second.line : number + " is not on the screen now") + "; type it again";
}

}  // namespace selvaro
