#include "shell/Shell.h"

#include <exception>
#include <optional>

#include "platform/device/UrlOpener.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/TextRenderer.h"
#include "shell/ScreenNotes.h"

namespace selvaro {

namespace {

bool onManualClock() { return dynamic_cast<ManualClock*>(&RunLoop::main().clock()) != nullptr; }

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
  if (source.descriptor() < 0) {
    // Input that never waits (a script, a string). On the real clock, what is ready runs first, as it would
    // while a person types; on a manual clock time and work move only by command.
    if (!onManualClock()) loop.runUntilIdle();
    return source.next();
  }
  source.begin();
  if (source.hasLine()) return source.next();
  // The input is one more thing the loop sleeps on; it is watched only while no command runs, so a command that
  // runs the loop never reads the next line.
  IoWatch input = loop.watch(source.descriptor(), kIoReadable, [&source](unsigned) { source.readAvailable(); });
  if (!input.active()) return source.next();
  while (!loop.runUntil([&source] { return source.hasLine(); }, 3600)) {
  }
  input.reset();
  return source.next();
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
  UrlOpener::shared().markShown();
  if (!always && text == lastDrawn_) return;
  out_.drawn(text);
  lastDrawn_ = std::move(text);
}

}  // namespace selvaro
