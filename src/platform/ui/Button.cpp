#include "platform/ui/Button.h"

namespace selvaro {

std::string Button::lookup(const std::map<ControlState, std::string>& m, ControlState s) {
  auto it = m.find(s);
  if (it != m.end() && !it->second.empty()) return it->second;
  it = m.find(ControlState::Normal);
  return it != m.end() ? it->second : "";
}

ControlState Button::state() const {
  if (!enabled_) return ControlState::Disabled;
  if (selected_) return ControlState::Selected;
  return ControlState::Normal;
}

bool Button::marksChoice() const {
  if (currentTitle().find_first_not_of(" \t\n") != std::string::npos || !accessibilityName().empty()) return false;
  return imageName(ControlState::Selected) != imageName(ControlState::Normal) ||
         backgroundImageName(ControlState::Selected) != backgroundImageName(ControlState::Normal);
}

std::string Button::shownImage() const {
  std::string image = currentImageName();
  if (image.empty()) image = backgroundImageName(state());
  return image.empty() ? "" : "<" + image + ">";
}

std::string Button::picture() const { return marksChoice() ? "" : shownImage(); }

std::string Button::renderLine() const {
  const std::string title = currentTitle();
  const bool blank = title.find_first_not_of(" \t\n") == std::string::npos;
  if (!userInteractionEnabled()) {
    if (!blank) return title;
    const std::string shown = picture();
    return shown.empty() ? shownState() : shown;
  }
  // A mark a finger can touch without a name has only its picture to be reached by.
  std::string shown = shownImage();
  for (const auto& part : parts()) {
    if (!shown.empty()) break;
    shown = part->picture();
  }
  const std::string& name = accessibilityName();
  std::string line;
  if (blank && !name.empty()) {
    // Nothing to read on it: the name that taps it, then the picture it shows.
    line = "[" + name + "]";
    if (!shown.empty() && shown != "<" + name + ">") line += " " + shown;
  } else if (title.empty() && !shown.empty()) {
    line = "[" + shown + "]";
  } else {
    line = "[" + title + "]";
  }
  if (!enabled_) line += " (disabled)";
  if (selected_) line += " (selected)";
  return line;
}

bool Button::tap() {
  if (!enabled_ || !visible() || !userInteractionEnabled()) return false;
  auto keep = weak_from_this().lock();  // an action may remove the button from the screen
  actions_.run();
  return true;
}

}  // namespace selvaro
