#pragma once
// The roads of tests/e2e/roads replayed in the test's own process, so that a check can look at every drawing the
// way the shell made it: the views behind each line, where they stand, what a finger reaches. The app runs as the
// selvaro program runs it (real clock, real transport, the outside apps simulated) against a stand-in of its own on
// a free loopback port, in a private data folder.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/TextRenderer.h"

namespace selvaro::e2e {

struct RoadDrawing {
  std::string road;
  // The line of the script whose command led to this drawing (1 is the first line); 0 for the screen before any.
  size_t line = 0;
  std::string command;          // that line as written; "" for line 0
  const Rendering& rendering;   // the key window as it was just drawn
  std::string text;             // what the shell wrote for the command: its echo, the answer and the drawing
  // Runs one more command on the screen as it is now and returns what the shell wrote for it. The road then goes
  // on from where that command leaves the app: a check that moves the screen puts it back.
  std::function<std::string(const std::string&)> run;
};

// The roads by name (their file names without ".script"), in order.
std::vector<std::string> roadNames();
// A road's name as a test's name: letters and digits kept, anything else "_".
std::string roadTestName(const std::string& road);

// Replays the road, calling check at the first drawing and after each command of the script (comments and blank
// lines are no commands). The replay fails the test when the road cannot start or the shell does not end
// normally.
void replayRoad(const std::string& road, const std::function<void(const RoadDrawing&)>& check);

}  // namespace selvaro::e2e
