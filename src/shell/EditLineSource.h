#pragma once
// Lines typed at a terminal, with line editing and an in-memory history (libedit). The history is never saved:
// typed lines may hold a password. Keystrokes are taken as the run loop sees the terminal readable, so the loop
// keeps running while a person types. While a command runs the terminal does not echo: what is typed ahead shows
// once, at the next prompt, as the line editor takes it; the terminal's own settings come back however the shell
// ends. ^C drops what is typed, at the prompt or typed ahead, and the shell goes on.

#include "shell/LineSource.h"

namespace selvaro {

class EditLineSource : public LineSource {
 public:
  explicit EditLineSource(std::string prompt = "selvaro> ");
  ~EditLineSource() override;
  std::optional<std::string> next() override;
  bool echoes() const override { return false; }
  int descriptor() const override;
  void begin() override;
  void readAvailable() override;
  bool hasLine() const override { return ready_; }
  bool typing() const override;
  bool typedByHand() const override { return true; }
  void stepAside() override;
  void stepBack() override;

 private:
  static void onLine(char* raw);
  void prompt();
  void dropLine();

  std::string prompt_;
  int events_ = -1;       // readable on a keystroke or a ^C
  bool reading_ = false;  // a prompt is out and keystrokes go to the line editor
  bool ready_ = false;
  std::optional<std::string> line_;
};

}  // namespace selvaro
