#include "shell/Shell.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/device/UrlOpener.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/TextRenderer.h"

namespace selvaro {

namespace {

bool onManualClock() { return dynamic_cast<ManualClock*>(&RunLoop::main().clock()) != nullptr; }

// Reads one line at a time on its own thread, and only when asked: the main loop keeps running while a person
// types, and no read is left hanging when the shell ends.
class LineReader {
 public:
  explicit LineReader(LineSource& source) : source_(source), thread_([this] { loop(); }) {}
  ~LineReader() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

  void request() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requested_ = true;
      ready_ = false;
    }
    cv_.notify_all();
  }
  bool ready() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ready_;
  }
  std::optional<std::string> take() {
    std::lock_guard<std::mutex> lock(mutex_);
    ready_ = false;
    return std::move(line_);
  }

 private:
  void loop() {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [this] { return stop_ || requested_; });
        if (stop_) return;
        requested_ = false;
      }
      auto line = source_.next();
      {
        std::lock_guard<std::mutex> lock(mutex_);
        line_ = std::move(line);
        ready_ = true;
      }
      RunLoop::main().post([] {});  // wakes the loop at once
    }
  }

  LineSource& source_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool stop_ = false;
  bool requested_ = false;
  bool ready_ = false;
  std::optional<std::string> line_;
  std::thread thread_;  // last: starts once the state above exists
};

// A word as it would be typed again: quoted when it holds blanks or quotes.
std::string retyped(const std::string& word) {
  if (!word.empty() && word.find_first_of(" \t\"'") == std::string::npos) return word;
  std::string out = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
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
  draw(true);
  out_.flush();
  const bool echo = source.echoes();
  if (onManualClock()) {
    while (auto line = source.next())
      if (!execute(*line, echo)) break;
    return 0;
  }
  LineReader reader(source);
  for (;;) {
    reader.request();
    while (!RunLoop::main().runUntil([&] { return reader.ready(); }, 3600)) {
    }
    auto line = reader.take();
    if (!line || !execute(*line, echo)) break;
  }
  return 0;
}

bool Shell::execute(const std::string& line, bool echo) {
  std::string error;
  auto parsed = CommandParser::parse(line, &error);
  if (parsed && parsed->empty()) return true;  // blank or comment
  if (echo) echoLine(line, parsed ? &*parsed : nullptr);
  if (!parsed) {
    out_ << "error: " << error << "\n" << std::flush;
    return true;
  }
  const auto* command = commands_.find(parsed->name);
  if (!command) {
    out_ << "unknown command: " << parsed->name << " (type help for the list)\n" << std::flush;
    return true;
  }

  CommandOutcome outcome;
  try {
    outcome = commands_.run(*command, *parsed);
  } catch (const std::exception& e) {
    // A fault in the app must not end the session of the person driving it.
    outcome = CommandOutcome::failed(std::string("the command stopped with an internal error: ") + e.what());
  }
  if (!outcome.message.empty()) {
    // Messages carry outside text too (a scanned code, a stored value): never raw control sequences.
    std::string message = TextRenderer::printable(outcome.message);
    out_ << (outcome.ok() ? "" : "error: ") << message;
    if (message.back() != '\n') out_ << "\n";
  }
  if (outcome.status == CommandOutcome::Status::Quit) {
    out_.flush();
    return false;
  }
  if (outcome.ok() && command->draw != ShellCommands::Draw::Never) {
    runFor(options_.settleSeconds);
    bool always = command->draw == ShellCommands::Draw::Always;
    std::string before = lastDrawn_;
    draw(always);
    if (!always && lastDrawn_ == before) out_ << "(screen unchanged)\n";
  }
  out_.flush();
  return true;
}

void Shell::echoLine(const std::string& line, const ParsedCommand* parsed) {
  // What is typed into a password field stays off the transcript.
  const auto* command = parsed ? commands_.find(parsed->name) : nullptr;
  if (command && command->name == "type" && parsed->args.size() >= 2 && hooks_.isSecureField &&
      hooks_.isSecureField(parsed->args[0])) {
    out_ << "> " << parsed->name << " " << retyped(parsed->args[0]) << " ***\n";
    return;
  }
  size_t start = line.find_first_not_of(" \t");
  out_ << "> " << (start == std::string::npos ? "" : line.substr(start)) << "\n";
}

void Shell::draw(bool always) {
  std::string text = TextRenderer::keyWindowText();
  UrlOpener::shared().markShown();
  if (!always && text == lastDrawn_) return;
  out_ << text;
  lastDrawn_ = std::move(text);
}

}  // namespace selvaro
