#pragma once
// Finds what a person sees on the key window and acts on it, for the shell and the tests. Every call looks at
// the window as it is now (through TextRenderer, so "#n" numbers match the text drawn), returns a value and never
// throws. Every command reaches only what a finger could touch (Window::reach): nothing covered, off the screen,
// beneath an alert or in a backgrounded app; and only by the words it is drawn with, never by a guess at a part.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Dates.h"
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
  // The #n words name, the one reading of a number for every command: "#12" and digits alone ("12") are 12; digits
  // past any count a drawing reaches read as a number nothing is drawn with. None for words that are no number.
  static std::optional<int> numberIn(const std::string& words);
  // A text as a message quotes it: its first line, cut after `characters` characters, with "..." where anything
  // was left out.
  static std::string headline(const std::string& text, size_t characters);

  // What a person's words may name: any element, a text field, a scroll view (tables are ones), or a button (of an
  // alert or a sheet).
  enum class Kind { Any, Field, ScrollView, Button };
  // What words reach among the elements a finger can reach: for a number (numberIn), the element drawn with that #n
  // and nothing else, never a text, whole or part; else those whose whole text or accessibility name the words are
  // (texts before names, each the topmost layer first, then tree order); else the one element whose text, or name
  // where its line shows it, holds the words as a part, while nothing they name whole lies covered or out of sight
  // (that one is what the person means). Never a guess: when several elements hold the part, nothing is reached and
  // they are listed in the order of their #n, each as the drawing numbers it (a label inside a numbered row is that
  // row; a caption, its icon). A part of a control (View::addPart) is reached only while its control is. A field's
  // texts are its placeholder and its text (never a secure one's). A scroll view is named by
  // its accessibility name, its kind ("table", "scroll"), "" for the first that moves sideways (a pager first), or
  // the words of an element inside it (the innermost scroll view around it; only elements inside one count).
  struct Match {
    // An element whose text holds the words (as the drawing numbers it), with that text.
    struct Holder {
      std::shared_ptr<View> view;
      std::string text;
      // For a number's digits that are a whole text taking no taps itself (a count): the numbered elements drawn
      // right beside it among its neighbours (the stepper's [-] and [+]).
      std::vector<std::shared_ptr<View>> beside = {};
    };
    std::vector<std::shared_ptr<View>> views;  // what the words reach, best first; empty when nothing or several do
    std::vector<Holder> holders;               // when only a part of a text matched: who holds it
    bool byNumber = false;                     // the words were read as a #n, whether or not one is drawn
    std::vector<Holder> numberHeldBy;          // for a number nothing takes: the elements whose text holds its digits
    std::shared_ptr<View> first() const { return views.empty() ? nullptr : views.front(); }
    // Reached by a part of a text, which holders.front() shows whole.
    bool byPart() const { return !views.empty() && !holders.empty(); }
    // Several hold the part: nothing is reached.
    bool several() const { return views.empty() && holders.size() > 1; }
  };
  Match match(const std::string& words, Kind kind = Kind::Any) const;

  // What lies over a view where it shows, as a person names it: the alert "提示", the action sheet, the screen
  // "照片", the navigation bar, the keyboard, the pop-up "费用说明". No view when nothing covers it.
  struct Cover {
    std::shared_ptr<View> view;  // the alert, sheet, screen, pop-up ... as a whole
    std::string name;
  };
  Cover coverOf(View& view) const;
  // Where the element the words name lies when no finger reaches it: drawn under a cover, held by a scroll view
  // out of its sight, or off the screen. No view when nothing on the screen or around it holds the words.
  struct Whereabouts {
    std::shared_ptr<View> view;
    Cover cover;                           // when it is drawn
    std::shared_ptr<ScrollView> scroller;  // when it is out of sight: the scroll view that holds it
    // With a scroller, the content's move that brings it into view (y > 0: what lies below); without one, where
    // it lies off the screen (y < 0: above, x > 0: to the right).
    Point move;
    // The scroller's frame shows it, but that part of the frame lies past the screen's edge.
    bool pastScreenEdge = false;
  };
  Whereabouts whereabouts(const std::string& words, Kind kind = Kind::Any) const;
  // Where a view lies wholly off the screen, as Whereabouts::move says it (y < 0: above, x > 0: to the right), sized
  // by the nearest view around it with a size; none while some of it is on the screen.
  static std::optional<Point> offScreen(const View& view);

  // Among the elements drawn, reachable or not: the exact visible text first, then the accessibility name, then
  // the one element whose text holds the words. Null when nothing or several match.
  std::shared_ptr<View> find(const std::string& text) const;
  // A number (numberIn) taps the element drawn with it; other words tap what match reaches: the view itself when it is
  // numbered, else the view a finger on the text hits or the nearest view around that takes the tap (a label inside a
  // tappable row, a caption over a button); a "yyyy-MM-dd" no whole text shows picks that day on the calendar
  // (pickDay). False when nothing took it.
  bool tap(const std::string& textOrNumber) const;
  // What a finger can reach by the words: match(textOrNumber).first().
  std::shared_ptr<View> reachable(const std::string& textOrNumber) const;
  // A finger lands at `at` (in the element's own coordinates) and lifts: the view hit there, or the nearest view
  // around it that takes touches, gets it at that point in its own coordinates, so tap recognizers learn where; a
  // button or a field takes it as a tap. False when nothing took it or something else covers that point.
  bool touch(const std::string& textOrNumber, Point at) const;
  // The text field match(field, Kind::Field) reaches; null when none.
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
  // The scroll view match(name, Kind::ScrollView) reaches; null when none.
  std::shared_ptr<ScrollView> scrollView(const std::string& name) const;
  // A person's tap on a row of that table, scrolled into view first. False when there is no such table or row,
  // the table takes no taps, or something covers the row where it shows.
  bool selectRow(int section, int row) const;

  // The month calendar a person sees: on the topmost layer, reachable by a tap. Null when there is none.
  std::shared_ptr<CalendarView> calendar() const;
  // A person's pick of a day on that calendar, by "yyyy-MM-dd", by "+N" (N days from today) or by the day's
  // number in the month shown. A finger reaches only the days of the month shown: another month's day is not
  // picked (dayOf tells which it is). False when there is no calendar or the day may not be picked.
  bool pickDay(const std::string& day) const;
  // The day the words name on that calendar ("yyyy-MM-dd", "+N" or a day of the month shown); none for words that
  // name no day.
  std::optional<Day> dayOf(const std::string& day) const;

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
  Match matchIn(const Rendering& r, const std::string& words, Kind kind) const;
  // table() on the rendering r.
  static std::shared_ptr<TableView> tableIn(const Rendering& r);
  // calendar() on the rendering r.
  static std::shared_ptr<CalendarView> calendarIn(const Rendering& r);
  // The control a view is drawn in as a part of it (a caption under an icon), else the view itself.
  static std::shared_ptr<View> elementOf(const std::shared_ptr<View>& v);
  // whereabouts on the rendering r; by whole texts and names only unless parts.
  Whereabouts locate(const Rendering& r, const std::string& words, Kind kind, bool parts) const;

  std::shared_ptr<Window> window_;
  bool fixed_ = false;
};

}  // namespace selvaro
