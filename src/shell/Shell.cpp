#include "shell/Shell.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>

#include "platform/device/UrlOpener.h"
#include "platform/loop/RunLoop.h"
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
  draw(true);
  out_.flush();
  const bool echo = source.echoes();
  for (;;) {
    auto line = readLine(source);
    if (!line || !execute(*line, echo)) break;
  }
  return 0;
}

std::optional<std::string> Shell::readLine(LineSource& source) {
  auto& loop = RunLoop::main();
  // What happened since the last drawing is drawn before the next line is taken, once its moment has passed.
  auto drawWhatHappened = [&](const Moment& since) {
    if (!somethingToDraw()) return;
    settle(since);
    source.stepAside();
    draw(false);
    out_.flush();
    source.stepBack();
  };
  if (source.descriptor() < 0) {
    // Input that never waits (a script, a string). On the real clock, what is ready runs first, as it would
    // while a person types; on a manual clock time and work move only by command.
    if (!onManualClock()) {
      const Moment since = momentBegins();
      loop.runUntilIdle();
      drawWhatHappened(since);
    }
    return source.next();
  }
  source.begin();
  if (source.hasLine()) return source.next();
  // The input is one more thing the loop sleeps on; it is watched only while no command runs, so a command that
  // runs the loop never reads the next line.
  IoWatch input = loop.watch(source.descriptor(), kIoReadable, [&source](unsigned) { source.readAvailable(); });
  if (!input.active()) return source.next();
  for (;;) {
    const Moment since = momentBegins();
    loop.runUntil([&] { return source.hasLine() || somethingToDraw(); }, 3600);
    drawWhatHappened(since);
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
  if (PromptLog::shared().hasEntries()) return true;
  const std::string screen = TextRenderer::renderKeyWindow().text;
  if (screen == lastScreen_) return false;
  return repliesLanded() != repliesDrawn_ || withoutNumbers(screen) != withoutNumbers(lastScreen_);
}

bool Shell::execute(const std::string& line, bool echo) {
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
    draw(always);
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

void Shell::draw(bool always) {
  Rendering drawing = TextRenderer::renderKeyWindow();
  // What came and went is written before what stays, and even when what stays is as it was.
  out_.drawn(ScreenNotes::flashed(drawing));
  std::string text = drawing.text + ScreenNotes::around(drawing);
  lastScreen_ = drawing.text;
  repliesDrawn_ = repliesLanded();
  if (!UrlOpener::shared().openedSinceShown().empty()) {
    // The other app an address opened is drawn this once; the screen without it is no news.
    UrlOpener::shared().markShown();
    lastScreen_ = TextRenderer::renderKeyWindow().text;
  }
  if (!always && text == lastDrawn_) return;
  out_.drawn(text);
  lastDrawn_ = std::move(text);
}

}  // namespace selvaro
