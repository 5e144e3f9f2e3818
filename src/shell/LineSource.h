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

  // For waiting in the run loop instead of in next(): a descriptor that turns readable when input arrives, or -1
  // when next() never waits (a script, a string). With one, the shell calls begin() when it wants a line, then
  // readAvailable() each time the descriptor is readable, until hasLine(); next() then answers without waiting.
  virtual int descriptor() const { return -1; }
  virtual void begin() {}
  virtual void readAvailable() {}
  virtual bool hasLine() const { return true; }
  // Whether part of the next line has been typed already (taken in, or still waiting to be read).
  virtual bool typing() const { return false; }
  // Whether a person types the lines as the screen shows them (a terminal): what they typed while a command ran was
  // typed before its drawing came. A script or a pipe is written ahead by nature.
  virtual bool typedByHand() const { return false; }
  // Around a drawing written while a line is being typed: the line being typed steps aside, then comes back below.
  virtual void stepAside() {}
  virtual void stepBack() {}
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
