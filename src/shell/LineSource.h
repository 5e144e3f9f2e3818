#pragma once
// Where the shell's lines come from: a script or a pipe (each line echoed into the transcript), or a terminal.

#include <istream>
#include <optional>
#include <string>

namespace selvaro {

class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next line without its line end; nullopt at the end of input. May block; called on one thread at a time.
  virtual std::optional<std::string> next() = 0;
  // Whether the shell writes each line back ("> line"), so that the output reads as a transcript.
  virtual bool echoes() const = 0;
};

class StreamLineSource : public LineSource {
 public:
  explicit StreamLineSource(std::istream& in) : in_(in) {}
  std::optional<std::string> next() override;
  bool echoes() const override { return true; }

 private:
  std::istream& in_;
};

}  // namespace selvaro
