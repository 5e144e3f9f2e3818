#pragma once
// Finds what a person sees on the key window and acts on it, for the shell and the tests. Every call looks at
// the window as it is now (through TextRenderer, so "#n" numbers match the text drawn), returns a value and never
// throws. Every command reaches only what a finger could touch (Window::reach): nothing covered, off the screen or
// beneath an alert.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TextRenderer.h"

namespace selvaro {

class ActionSheet;
class AlertView;
class CalendarView;
class ProgressHud;
class ScrollView;
class TableView;
class TextField;
class ViewController;
class Window;

class Inspector {
 public:
  // The application's key window at each call.
  Inspector() = default;
  explicit Inspector(std::shared_ptr<Window> window) : window_(std::move(window)), fixed_(true) {}

  Rendering rendering() const;
  std::string render() const { return rendering().text; }

  // The exact visible text first, then the accessibility name, then a visible text containing it; among equals
  // the topmost layer, then tree order. Null when nothing matches.
  std::shared_ptr<View> find(const std::string& text) const;
  // "#n" taps the numbered element; a text taps what find would match among reachable views: the view itself when
  // it is numbered, else the view a finger on the text hits or the nearest view around that takes the tap (a
  // label inside a tappable row, a caption over a button); a "yyyy-MM-dd" text nothing else shows picks that day
  // on the calendar (pickDay). False when nothing took it.
  bool tap(const std::string& textOrNumber) const;
  // What a finger can reach: the element numbered "#n", or the first reachable view, topmost layer first, whose
  // text or accessibility name is exactly the given one. Null when there is none.
  std::shared_ptr<View> reachable(const std::string& textOrNumber) const;
  // A finger lands at `at` (in the element's own coordinates) and lifts: the view hit there, or the nearest view
  // around it that takes touches, gets it at that point in its own coordinates, so tap recognizers learn where; a
  // button or a field takes it as a tap. False when nothing took it or something else covers that point.
  bool touch(const std::string& textOrNumber, Point at) const;
  // A text field a person can reach, named by "#n", its placeholder, its text (never a secure one's), its
  // accessibility name, or a text or placeholder containing it; the topmost layer first. Null when none matches.
  std::shared_ptr<TextField> findField(const std::string& field) const;
  // Gives the field the focus as a tap would, then types text one character at a time through the field's
  // delegate, so the screen's rules and limits apply to each key. False (nothing typed) when no field matches,
  // the focus is refused, or the field's keyboard lacks one of the characters.
  bool type(const std::string& field, const std::string& text) const;
  // The delete key, count times, on the focused field; false when no field matches or the focus is refused.
  bool backspace(const std::string& field, int count = 1) const;
  // The delete key until the field is empty (or the screen stops the deleting).
  bool clear(const std::string& field) const;
  // A button of the newest alert (the only one a person can touch).
  bool pressAlertButton(const std::string& title) const;
  // The table a person sees: on the topmost layer, the first in drawing order that a tap can reach (not one a
  // scroll view around it has moved out of sight, such as the other page of a pager). Null when there is none.
  std::shared_ptr<TableView> table() const;
  // A scroll view (tables are ones) a finger can reach, named by "#n" or a visible text of an element inside it
  // (the innermost scroll view around it), its accessibility name, or its kind ("table", "scroll"); "" names the
  // first that moves sideways, a pager first. The topmost layer first. Null when none matches.
  std::shared_ptr<ScrollView> scrollView(const std::string& name) const;
  // A person's tap on a row of that table, scrolled into view first. False when there is no such table or row,
  // the table takes no taps, or something covers the row where it shows.
  bool selectRow(int section, int row) const;

  // The month calendar a person sees: on the topmost layer, reachable by a tap. Null when there is none.
  std::shared_ptr<CalendarView> calendar() const;
  // A person's pick of a day on that calendar, by "yyyy-MM-dd", by "+N" (N days from today) or by the day's
  // number in the month shown; the calendar turns to the day's month first. False when there is no calendar or
  // the day may not be picked.
  bool pickDay(const std::string& day) const;

  // The screen title, then every non-empty visible text in drawing order.
  std::vector<std::string> visibleTexts() const;
  // Some visible text contains it.
  bool hasText(const std::string& text) const;
  // The screen a person sees (a navigation stack's top, not the stack).
  std::shared_ptr<ViewController> topViewController() const;
  // Alerts shown on the window, oldest first.
  std::vector<std::shared_ptr<AlertView>> alerts() const;
  // Action sheets shown on the window, oldest first.
  std::vector<std::shared_ptr<ActionSheet>> actionSheets() const;
  // Visible HUDs, in drawing order.
  std::vector<std::shared_ptr<ProgressHud>> huds() const;

 private:
  std::shared_ptr<Window> window() const;
  // Candidates for a text in priority order; only reachable ones when asked.
  std::vector<std::shared_ptr<View>> matches(const Rendering& r, const std::string& text, bool reachableOnly) const;

  std::shared_ptr<Window> window_;
  bool fixed_ = false;
};

}  // namespace selvaro
