#pragma once
// A button: a title and images per state, and target-actions that run on tap while their target lives.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/TargetActions.h"
#include "platform/ui/View.h"

namespace selvaro {

enum class ControlState { Normal, Highlighted, Disabled, Selected };

class Button : public View {
 public:
  Button() = default;
  explicit Button(std::string title) { setTitle(std::move(title)); }

  // A state without its own value shows the normal one, as on the platform.
  void setTitle(std::string title, ControlState state = ControlState::Normal) { titles_[state] = std::move(title); }
  std::string title(ControlState state = ControlState::Normal) const { return lookup(titles_, state); }
  void setTitleColor(std::string color, ControlState state = ControlState::Normal) {
    colors_[state] = std::move(color);
  }
  std::string titleColor(ControlState state = ControlState::Normal) const { return lookup(colors_, state); }
  void setImage(std::string name, ControlState state = ControlState::Normal) { images_[state] = std::move(name); }
  std::string imageName(ControlState state = ControlState::Normal) const { return lookup(images_, state); }
  void setBackgroundImage(std::string name, ControlState state = ControlState::Normal) {
    backgrounds_[state] = std::move(name);
  }
  std::string backgroundImageName(ControlState state = ControlState::Normal) const {
    return lookup(backgrounds_, state);
  }
  // What the button shows now, from enabled and selected.
  ControlState state() const;
  std::string currentTitle() const { return title(state()); }
  std::string currentImageName() const { return imageName(state()); }

  bool enabled() const { return enabled_; }
  void setEnabled(bool e) { enabled_ = e; }
  bool selected() const { return selected_; }
  void setSelected(bool s) { selected_ = s; }

  // Runs on tap while the target lives; several actions run in the order added.
  void addTarget(std::weak_ptr<void> target, std::function<void()> action) {
    actions_.add(std::move(target), std::move(action));
  }
  template <class T, class M>
  void addTarget(const std::shared_ptr<T>& target, void (M::*method)()) {
    std::weak_ptr<T> weak = target;
    addTarget(std::weak_ptr<void>(target), [weak, method] {
      if (auto t = weak.lock()) (static_cast<M*>(t.get())->*method)();
    });
  }
  // An action owned by nobody else (it runs as long as the button has it).
  void addAction(std::function<void()> action) { actions_.add(std::move(action)); }
  void removeTarget(const std::weak_ptr<void>& target) { actions_.removeTarget(target); }
  void removeAllTargets() { actions_.clear(); }

  std::string displayText() const override { return currentTitle(); }
  std::string kind() const override { return "button"; }
  // "[title]"; a button without a title to read draws its accessibility name and its picture ("[关闭] <guanbi>"),
  // or without a name "[<image>]". A transparent touch area shows the picture of its part beneath it
  // ("[-] <jian1>"). Marked when disabled or selected. A button that takes no touches is no control: it draws as
  // what it shows, its title or its picture, or as a choice mark its state.
  std::string renderLine() const override;
  // "<image>" (or the background image), "" when it shows none or only marks a choice.
  std::string picture() const override;
  // A choice mark: nothing to read and no name, only a picture of its own for the selected state (a round mark
  // filled or empty). It reads as "(selected)" or as nothing.
  bool marksChoice() const;
  std::string shownState() const override { return marksChoice() && selected_ ? "(selected)" : ""; }
  bool acceptsTap() const override { return enabled_; }
  // Runs the actions when enabled, visible and taking touches.
  bool tap() override;

 private:
  static std::string lookup(const std::map<ControlState, std::string>& m, ControlState s);
  // "<image>" (or the background image) of the current state, "" when it shows none.
  std::string shownImage() const;
  std::map<ControlState, std::string> titles_, colors_, images_, backgrounds_;
  bool enabled_ = true;
  bool selected_ = false;
  TargetActions actions_;
};

}  // namespace selvaro
