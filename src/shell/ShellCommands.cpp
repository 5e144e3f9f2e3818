/*
 * Holds the shell's command table and carries out each command on the app's screen. `find`
 * resolves a typed name or alias, and `run` first refuses the commands marked as done by hand when
 * `OutOfReach::inBackground` gives a refusal, then calls the handler through its member pointer.
 * Each handler checks its arguments, finds its target through an `Inspector` built for that call,
 * and returns a done or failed `CommandOutcome` whose text the shell prints. Refusals about
 * covered, off-screen or ambiguous targets are worded by `OutOfReach`. Commands that must let time
 * pass call the `runFor_` given at construction, so the same code works with a real or a manual
 * clock.
 */
#include "shell/ShellCommands.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>

#include "platform/device/CodeReader.h"
#include "platform/device/ImagePickerController.h"
#include "platform/device/Location.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CalendarView.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "shell/OutOfReach.h"
#include "shell/ShellAnswers.h"

namespace selvaro {

namespace {

// Upper bound, in seconds, of `wait`: one hour; a value such as 3600.5 is refused with the usage
// text.
constexpr double kLongestWait = 3600;

// Adds the quotes around the text as it is; a quote inside the text is not escaped.
std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// Presses a button of the alert or the action sheet on top as every command reaches a control: by its whole title,
// by the #n the drawing shows it with ("2" is "#2"), or by a part of a title that only one of its buttons holds. A
// number or a part says which button it pressed; a miss lists its buttons with their #n.
CommandOutcome pressButton(const Inspector& inspector, const View& shown, const std::string& which,
                           const std::string& what) {
  // The rendering is taken once, so the buttons listed on a miss carry the #n of the same drawing
  // the person reads. Only buttons inside `shown`, the alert or sheet being pressed, are listed.
  Rendering r = inspector.rendering();
  std::vector<const RenderedElement*> buttons;
  for (auto& e : r.elements)
    if (std::dynamic_pointer_cast<Button>(e.view) && e.view->isDescendantOf(&shown)) buttons.push_back(&e);
  // Used only to word the miss: "2" and "#2" both become "#2", while any other text is quoted, as
  // in "OK" becoming "\"OK\"".
  const auto number = Inspector::numberIn(which);
  // The match runs over every button on the screen. A match that lies outside `shown`, or one
  // whose tap returns false, falls through to the listing below instead of being reported as
  // pressed.
  const auto found = inspector.match(which, Inspector::Kind::Button);
  if (found.several()) return OutOfReach::several(inspector, which, found);
  if (auto button = found.first(); button && button->isDescendantOf(&shown)) {
    const std::string title = button->displayText();
    // A match by number names the title it pressed; a match by text gets the `byPart` note, which
    // says which button a partial text reached.
    if (button->tap())
      return CommandOutcome::done(found.byNumber ? OutOfReach::said("pressed", title)
                                                 : OutOfReach::byPart("pressed", found));
  }
  std::string listed;
  for (auto* e : buttons) {
    listed += listed.empty() ? "" : ", ";
    listed += (e->number ? "#" + std::to_string(e->number) + " " : "") + e->view->displayText();
  }
  const std::string named = number ? "#" + which.substr(which.front() == '#' ? 1 : 0) : inQuotes(which);
  return CommandOutcome::failed("the " + what + " has no button " + named +
                                " (buttons: " + (listed.empty() ? "none" : listed) + ")");
}

// A value for a listing: texts as they are, the rest as JSON; nested secrets masked.
Value masked(const Value& v) {
  // Walks objects and arrays recursively. A member whose key looks secret becomes "***" unless its
  // value is an empty string, which is kept so that an unset secret still reads as empty. For
  // example {"token":"abc","user":{"pwd":""}} becomes {"token":"***","user":{"pwd":""}}; values
  // that are neither objects nor arrays pass through unchanged.
  if (v.is_object()) {
    Value out = Value::object();
    for (auto& [key, member] : v.items())
      out[key] = ShellCommands::isSecretLookingKey(key) &&
                         !(member.is_string() && member.get_ref<const std::string&>().empty())
                     ? Value("***")
                     : masked(member);
    return out;
  }
  if (v.is_array()) {
    Value out = Value::array();
    for (auto& item : v) out.push_back(masked(item));
    return out;
  }
  return v;
}

// A string prints without quotes, but an empty one prints as "" so that "key = " is never left
// blank. Every other value prints as JSON text.
std::string shown(const Value& v) {
  if (v.is_string()) {
    const auto& text = v.get_ref<const std::string&>();
    return text.empty() ? "\"\"" : text;
  }
  return toJsonText(v);
}

// Whether a calendar is drawn, reachable or not.
bool drawsCalendar(const Inspector& inspector) {
  // Checks every rendered element, covered or not. `tap` uses this to send a date-like target to
  // `pickOn`, which then tells whether that calendar can be reached.
  Rendering r = inspector.rendering();
  return std::any_of(r.elements.begin(), r.elements.end(), [](const RenderedElement& e) {
    return std::dynamic_pointer_cast<CalendarView>(e.view) != nullptr;
  });
}

// Why a day of the month shown cannot be picked.
std::string unpickable(const Day& day) {
  // Called only for a day that `dayOf` recognised in the shown month and that `pickDay` or
  // `selectableDays` turned down.
  return day < Dates::today() ? "it is a past day" : "only the days marked * can be picked";
}

// A pick on the calendar a finger reaches: only a day of the month it shows, else which arrow pages to it.
CommandOutcome pickOn(const Inspector& inspector, const std::string& words) {
  // `calendar()` yields none when no calendar can be reached. `coveredView` then tells whether one
  // is drawn beneath something; only when it returns no refusal is the calendar reported as
  // absent.
  auto calendar = inspector.calendar();
  if (!calendar) {
    auto isCalendar = [](const View& v) { return dynamic_cast<const CalendarView*>(&v) != nullptr; };
    if (auto refused = OutOfReach::coveredView(inspector, "the calendar", isCalendar)) return *refused;
    return CommandOutcome::failed("there is no calendar on the screen");
  }
  // The words are read as a full date, a day number or +N days; text that matches none of these is
  // refused before any month arithmetic.
  auto day = inspector.dayOf(words);
  if (!day) return CommandOutcome::failed(inQuotes(words) + " is no day of this calendar");
  const Day month = calendar->month();
  // The distance in months between the asked day and the shown month; zero means the same month
  // and falls through to the pick. For example, a calendar on month 11 and a day in month 1 of the
  // next year give 1*12 + (1 - 11) = 2, so the message says to tap the next arrow 2 times.
  if (const int away = (day->year - month.year) * 12 + (day->month - month.month)) {
    auto arrow = away > 0 ? calendar->nextMonthButton() : calendar->previousMonthButton();
    // The word the drawing shows for the arrow, so the person finds what the message names.
    const std::string name = arrow->displayText().empty() ? arrow->accessibilityName() : arrow->displayText();
    const int times = std::abs(away);
    return CommandOutcome::failed("the calendar shows " + Dates::format(month).substr(0, 7) + ", not " +
                                  Dates::format(*day) + ": `tap " + name + "`" +
                                  (times > 1 ? " " + std::to_string(times) + " times" : "") + " pages " +
                                  (away > 0 ? "on" : "back") + " to " + Dates::format(*day).substr(0, 7));
  }
  // A day of the shown month that `pickDay` refuses is either past or not marked as selectable.
  if (inspector.pickDay(words)) return CommandOutcome::done();
  return CommandOutcome::failed(inQuotes(words) + " cannot be picked on this calendar: " + unpickable(*day));
}

// A number a finger reaches nothing by: the refusal of every command, and where the calendar shown has a day of that
// number (drawn inside its grid, with no #n of its own), how `pick` picks it or why it cannot.
CommandOutcome numberUnreached(const Inspector& inspector, const std::string& words, const Inspector::Match& found) {
  // The refusal every command gives for an unmatched number is kept, and a calendar hint is added
  // after it. "#12" and "12" are both reduced to "12" and tried as a day of the shown month. A
  // selectable day gets the exact `pick` command, and any other day gets the reason it cannot be
  // picked.
  CommandOutcome refusal = OutOfReach::noNumber(inspector, words, Inspector::Kind::Any, found);
  const std::string digits = words.substr(words.front() == '#' ? 1 : 0);
  auto calendar = inspector.calendar();
  auto day = calendar ? inspector.dayOf(digits) : std::nullopt;
  if (!day) return refusal;
  refusal.message += "; " + inQuotes(digits) + " is a day of the calendar";
  const auto open = calendar->selectableDays();
  if (std::find(open.begin(), open.end(), *day) != open.end())
    refusal.message += ": `pick " + digits + "` picks it";
  else
    refusal.message += ", which `pick` cannot pick: " + unpickable(*day);
  return refusal;
}

}  // namespace

// Each entry gives the name, aliases, usage, summary, when to draw afterwards, the handler, and a
// final true for commands a finger does. `run` refuses those while the app is in the background.
// `help` lists the entries in this order, and `find` returns the first one whose name or alias
// matches.
ShellCommands::ShellCommands(const ShellHooks& hooks, std::function<void(double)> runFor)
    : hooks_(hooks), runFor_(std::move(runFor)) {
  commands_ = {
      {"tap",
       {"t"},
       "tap <text|#n>",
       "tap what shows the text, or the element numbered #n",
       Draw::IfChanged,
       &ShellCommands::tap,
       true},
      {"touch",
       {"to"},
       "touch <text|#n> <x> <y>",
       "touch what shows the text (or #n) at x, y points from its top left corner",
       Draw::IfChanged,
       &ShellCommands::touch,
       true},
      {"type",
       {"ty"},
       "type <field|#n> <text>",
       "type text into a field (quote a field name with blanks)",
       Draw::IfChanged,
       &ShellCommands::type,
       true},
      {"clear",
       {"cl"},
       "clear <field|#n>",
       "delete a field's text with the delete key",
       Draw::IfChanged,
       &ShellCommands::clear,
       true},
      {"delete",
       {"del"},
       "delete <field|#n> [n]",
       "press the delete key n times (1) in a field",
       Draw::IfChanged,
       &ShellCommands::deleteText,
       true},
      {"select",
       {"sel"},
       "select <section> <row>",
       "select a row of the table on the screen",
       Draw::IfChanged,
       &ShellCommands::select,
       true},
      {"pick",
       {"p"},
       "pick <yyyy-MM-dd|day|+days>",
       "pick a day of the month the calendar on the screen shows (by date, by its number, or +N days from today)",
       Draw::IfChanged,
       &ShellCommands::pick,
       true},
      {"back",
       {"b"},
       "back",
       "press the screen's own way back (bar button or its 返回); else pop the stack",
       Draw::IfChanged,
       &ShellCommands::back,
       true},
      {"swipe",
       {"sw"},
       "swipe left|right [view]",
       "swipe a pager one page: left shows the next, right the previous",
       Draw::IfChanged,
       &ShellCommands::swipe,
       true},
      {"scroll",
       {"scr"},
       "scroll <view> <dy>",
       "move a table or scroll view: dy > 0 shows what lies below",
       Draw::IfChanged,
       &ShellCommands::scroll,
       true},
      {"drag",
       {"dr"},
       "drag <view> <dy> [velocity]",
       "drag like scroll, then lift the finger with a velocity (points/ms)",
       Draw::IfChanged,
       &ShellCommands::drag,
       true},
      {"pull",
       {"pl"},
       "pull [table]",
       "pull a table down past its top and let go (pull to refresh)",
       Draw::IfChanged,
       &ShellCommands::pull,
       true},
      {"alert",
       {"a"},
       "alert <button title|#n>",
       "press a button of the newest alert: its title, a part only it holds, or the #n drawn (alert 2 is #2)",
       Draw::IfChanged,
       &ShellCommands::alert,
       true},
      {"sheet",
       {"sh"},
       "sheet <button title|#n>",
       "press a button of the newest action sheet: its title, a part only it holds, or the #n drawn",
       Draw::IfChanged,
       &ShellCommands::sheet,
       true},
      {"wait",
       {"w"},
       "wait <seconds>",
       "let time pass: replies arrive and timers fire",
       Draw::IfChanged,
       &ShellCommands::wait},
      {"background",
       {"bg"},
       "background",
       "send the app to the background",
       Draw::IfChanged,
       &ShellCommands::background},
      {"foreground",
       {"fg"},
       "foreground",
       "bring the app back to the foreground",
       Draw::IfChanged,
       &ShellCommands::foreground},
      {"answer",
       {"ans"},
       "answer <service> ...",
       "make a simulated outside app or server answer what the app waits for",
       Draw::IfChanged,
       &ShellCommands::answer},
      {"open",
       {"o"},
       "open <url>",
       "an outside app opens this app with the URL",
       Draw::IfChanged,
       &ShellCommands::open},
      {"scan",
       {"sc"},
       "scan <png file>",
       "show the camera a picture: the scanner on screen reads the codes in it",
       Draw::IfChanged,
       &ShellCommands::scan,
       true},
      {"photo",
       {"ph"},
       "photo <picture file>|cancel",
       "hand the photo picker on screen a PNG or JPEG file (only read), or cancel it",
       Draw::IfChanged,
       &ShellCommands::photo,
       true},
      {"locate",
       {"loc"},
       "locate <latitude> <longitude>",
       "move the simulated position of the device (degrees, e.g. locate 35.68 139.76)",
       Draw::IfChanged,
       &ShellCommands::locate},
      {"defaults",
       {"def"},
       "defaults",
       "show the user defaults (credentials as ***)",
       Draw::Never,
       &ShellCommands::defaults},
      {"settings", {"set"}, "settings", "show the settings (secrets as ***)", Draw::Never, &ShellCommands::settings},
      {"show", {"s"}, "show", "draw the screen again", Draw::Always, &ShellCommands::show},
      {"help", {"h", "?"}, "help [command]", "list the commands, or explain one", Draw::Never, &ShellCommands::help},
      {"quit", {"q", "exit"}, "quit", "leave the shell", Draw::Never, &ShellCommands::quit},
  };
}

// Typed names are lowered before comparing, so "TAP" or "T" finds tap; the names and aliases in
// the table are all lower case. The pointer returned points into `commands_`.
const ShellCommands::Command* ShellCommands::find(const std::string& name) const {
  std::string key = CommandParser::lower(name);
  for (const auto& c : commands_) {
    if (c.name == key || std::find(c.aliases.begin(), c.aliases.end(), key) != c.aliases.end()) return &c;
  }
  return nullptr;
}

CommandOutcome ShellCommands::run(const Command& command, const ParsedCommand& parsed) {
  // The background check comes before the handler, so no tap or typing reaches an app that is not
  // in the foreground.
  if (command.byHand) {
    if (auto refused = OutOfReach::inBackground()) return *refused;
  }
  return (this->*command.run)(parsed);
}

// Matches by substring after lowering, so "AuthToken" contains "token" and is masked, as is any
// key containing "pwd". Keys without any of these marks still count as secret when `Settings`
// marks them so.
bool ShellCommands::isSecretLookingKey(const std::string& key) {
  static const char* const kMarks[] = {"token", "nonce", "passwd", "password", "pwd", "secret", "cookie", "credential"};
  std::string k = CommandParser::lower(key);
  for (const char* mark : kMarks)
    if (k.find(mark) != std::string::npos) return true;
  return Settings::shared().isSecret(key);
}

// The keys go into a set so the listing is sorted and has no duplicates. A key that `allKeys`
// lists but `hasKey` denies is skipped. Data values are shown only by their size, or as *** under
// a secret-looking key. A secret-looking string is shown as *** unless it is empty; every other
// value is masked member by member.
std::string ShellCommands::defaultsListing() {
  auto& store = UserDefaults::standard();
  std::vector<std::string> all = store.allKeys();
  std::set<std::string> keys(all.begin(), all.end());
  std::ostringstream out;
  for (const auto& key : keys) {
    if (!store.hasKey(key)) continue;
    Value v = store.objectForKey(key);
    std::string text;
    if (auto bytes = store.dataForKey(key)) {
      text = isSecretLookingKey(key) ? "***" : "<data " + std::to_string(bytes->size()) + " bytes>";
    } else if (isSecretLookingKey(key)) {
      text = v.is_string() && v.get_ref<const std::string&>().empty() ? "\"\"" : "***";
    } else {
      text = shown(masked(v));
    }
    out << key << " = " << text << "\n";
  }
  std::string listing = out.str();
  return listing.empty() ? "(no user defaults)\n" : listing;
}

// Lists the values in the order `Settings::listing` iterates them, each printed through `shown`;
// an empty listing gets its own line so the output is never blank.
std::string ShellCommands::settingsListing() {
  std::ostringstream out;
  Value settings = Settings::shared().listing();
  for (auto& [key, v] : settings.items()) out << key << " = " << shown(v) << "\n";
  std::string listing = out.str();
  return listing.empty() ? "(no settings)\n" : listing;
}

// The checks run in a set order. Several matches are refused first. A date that no whole text
// matched goes to the calendar when one is drawn. An unmatched number gets the number refusal,
// with its calendar hint, and any other miss gets the general refusal. A tap on an index title may
// be answered on its own by `tapIndexTitle`. Only then is the tap made, by the same words.
CommandOutcome ShellCommands::tap(const ParsedCommand& c) {
  if (c.args.empty()) return CommandOutcome::failed("usage: tap <text|#n>");
  std::string target = c.rest(0);
  Inspector inspector;
  auto found = inspector.match(target);
  if (found.several()) return OutOfReach::several(inspector, target, found);
  // A date no whole text shows names a day of the calendar, drawn inside its grid.
  if ((found.views.empty() || found.byPart()) && Dates::parse(target) && drawsCalendar(inspector))
    return pickOn(inspector, target);
  if (found.views.empty() && found.byNumber) return numberUnreached(inspector, target, found);
  if (found.views.empty())
    return OutOfReach::unreached(inspector, target, Inspector::Kind::Any,
                                 "nothing on the screen shows " + inQuotes(target));
  if (auto indexed = OutOfReach::tapIndexTitle(inspector, target, found.first())) return *indexed;
  if (inspector.tap(target)) return CommandOutcome::done(OutOfReach::byPart("tapped", found));
  // A failed tap by number is reported as "#n", with any leading # dropped from the words first,
  // so "#3" does not come out as "##3".
  if (found.byNumber)
    return CommandOutcome::failed("#" + target.substr(target.front() == '#' ? 1 : 0) + " did not take the tap");
  return CommandOutcome::failed(inQuotes(target) + " does not respond to taps");
}

CommandOutcome ShellCommands::type(const ParsedCommand& c) {
  if (c.args.size() < 2) return CommandOutcome::failed("usage: type <field|#n> <text>");
  // Typing is done entirely by the hook; with no hook installed, every field name is reported as
  // not found.
  if (!hooks_.typeText) return CommandOutcome::failed("no such field: " + inQuotes(c.args[0]));
  return hooks_.typeText(c.args[0], c.rest(1));
}

CommandOutcome ShellCommands::select(const ParsedCommand& c) {
  // -1 stands for "not a number", which the check below refuses like any negative one.
  const long long section = c.args.size() == 2 ? CommandParser::parseInteger(c.args[0]).value_or(-1) : -1;
  const long long row = c.args.size() == 2 ? CommandParser::parseInteger(c.args[1]).value_or(-1) : -1;
  // Both numbers must parse and be 0 or more, so "select 1" or "select a 2" gets the usage line.
  if (section < 0 || row < 0) return CommandOutcome::failed("usage: select <section> <row> (numbers from 0)");
  // Row selection is done entirely by the hook; without one the screen is reported as having no
  // table.
  if (!hooks_.selectRow) return CommandOutcome::failed("there is no table on this screen");
  return hooks_.selectRow(section, row);
}

CommandOutcome ShellCommands::pick(const ParsedCommand& c) {
  if (c.args.size() != 1) return CommandOutcome::failed("usage: pick <yyyy-MM-dd|day|+days>");
  // A fresh `Inspector` is built for each pick, so it reads the screen as it is at that moment.
  return pickOn(Inspector(), c.args[0]);
}

namespace {

// How a person ends the editing of the screen's field, as the screen (or a container around it) names it, with the
// command that does it where a finger reaches it.
std::string editingEnds(const Inspector& inspector, const Rendering& r) {
  // Walks from the screen up through its parent controllers and stops at the first one that names
  // a view whose gesture ends the editing.
  ViewController::EditingEnd end;
  for (auto screen = r.screen; screen && !end.view; screen = screen->parentViewController()) end = screen->editingEnd();
  if (!end.view) return "end the editing first";
  const std::string ends = "editing ends with ";
  // For a scroll, the shell command is offered only when "table", or else the view's accessibility
  // name, resolves back to that same scroll view, so the suggested `scroll ... 1` reaches it.
  if (end.gesture == ViewController::EditingEnd::Gesture::Scroll) {
    auto scroller = std::dynamic_pointer_cast<ScrollView>(end.view);
    for (const std::string& words : {std::string("table"), end.view->accessibilityName()})
      if (scroller && !words.empty() && inspector.scrollView(words) == scroller)
        return ends + "a scroll of the form (`scroll " + CommandParser::quoted(words) + " 1`)";
    return ends + "a scroll of the form";
  }
  // For a tap, the #n is taken from this drawing only when the view carries one; otherwise the
  // gesture is named without a command.
  for (const auto& e : r.elements)
    if (e.view == end.view && e.number) return ends + "a tap on the form (`tap #" + std::to_string(e.number) + "`)";
  return ends + "a tap on the form";
}

// Why a finger cannot press the screen's way back: what covers it or where it lies off the screen, and when a field
// of the screen edits and that is why (the form raised over the keyboard), how the editing ends.
CommandOutcome wayBackUnreached(const Inspector& inspector, const Rendering& r, View& control) {
  // `edits` is true only when the focused field lies inside this screen's view. The editing hint
  // is added only where editing explains the problem: the field lies under the cover, or the way
  // back is pushed off the screen.
  const std::string words = control.displayText().empty() ? control.accessibilityName() : control.displayText();
  const std::string what = "the screen's way back " + inQuotes(words);
  const auto editing = TextField::firstResponder();
  const auto shown = r.screen->viewIfLoaded();
  const bool edits = editing && shown && editing->isDescendantOf(shown.get());
  if (auto cover = inspector.coverOf(control); cover.view) {
    CommandOutcome refusal = OutOfReach::covered(what, cover);
    if (!edits || !editing->isDescendantOf(cover.view.get())) return refusal;
    return CommandOutcome::failed(refusal.message + ": " + editingEnds(inspector, r));
  }
  if (auto side = Inspector::offScreen(control)) {
    const std::string where = what + " lies off the screen, " + OutOfReach::side(*side) + " it";
    if (!edits) return CommandOutcome::failed(where);
    return CommandOutcome::failed(where + ", while the form is raised over the keyboard: " + editingEnds(inspector, r));
  }
  // Reached when the control is neither covered nor off the screen, yet it had no #n or did not
  // take the tap.
  return CommandOutcome::failed("the screen's way back does not respond now");
}

}  // namespace

// Candidates are tried in order: the screen's left bar button, the bar's back button, then the
// back control of the screen and of each parent. A candidate is pressed only when it sits in the
// key window, is visible, carries a #n in this drawing and takes the tap. The first visible
// candidate that could not be pressed is kept so the refusal explains why.
CommandOutcome ShellCommands::back(const ParsedCommand& c) {
  if (!c.args.empty()) return CommandOutcome::failed("usage: back");
  Inspector inspector;
  Rendering r = inspector.rendering();
  if (!r.screen) return CommandOutcome::failed("there is no screen");
  auto nav = r.screen->navigationController();
  // What a person would touch: the screen's own left button (it replaces the back button), else the bar's, else
  // the control the screen (or a container around it) draws as its way back. The first one the screen shows is its
  // way back, wherever it lies; a finger presses one only where it reaches it, as any other command.
  std::vector<std::shared_ptr<View>> candidates;
  if (auto left = r.screen->leftBarButton()) candidates.push_back(left);
  if (nav && nav->navigationBar()) candidates.push_back(nav->navigationBar()->backButton());
  for (auto screen = r.screen; screen; screen = screen->parentViewController())
    if (auto control = screen->backControl()) candidates.push_back(control);
  const auto window = Application::shared().keyWindow();
  std::shared_ptr<View> offered;
  for (const auto& candidate : candidates) {
    if (!window || !candidate->isDescendantOf(window.get()) || !candidate->visible()) continue;
    for (const auto& e : r.elements)
      if (e.view == candidate && e.number && e.view->tap()) return CommandOutcome::done();
    if (!offered) offered = candidate;
  }
  // Reached only when no candidate was pressed; the refusal is about the first visible way back.
  if (offered) return wayBackUnreached(inspector, r, *offered);
  // The stack's own way back, as far as a finger reaches the screen.
  if (auto shown = r.screen->viewIfLoaded()) {
    // The stack is popped only when a finger could reach the screen, so a covered screen gets the
    // cover's refusal instead.
    if (auto cover = inspector.coverOf(*shown); cover.view) return OutOfReach::covered("the screen", cover);
  }
  // A pop happens only when this screen is the top of a stack holding more than one controller.
  if (nav && nav->viewControllers().size() > 1 && nav->topViewController() == r.screen) {
    nav->popViewControllerAnimated(true);
    return CommandOutcome::done();
  }
  return CommandOutcome::failed("there is nothing to go back to from this screen");
}

namespace {

// A field the delete key can reach, or why not.
CommandOutcome editField(const std::string& field, const std::string& verb,
                         const std::function<bool(const Inspector&)>& edit) {
  // Fields are matched only by the field kind. `noField` returns the refusal for a missing,
  // ambiguous or covered field, and the callback reports whether the field took the focus.
  Inspector inspector;
  auto found = inspector.match(field, Inspector::Kind::Field);
  if (auto refused = OutOfReach::noField(inspector, field, found)) return *refused;
  if (!edit(inspector)) return CommandOutcome::failed(inQuotes(field) + " does not take the focus");
  return CommandOutcome::done(OutOfReach::byPart(verb, found));
}

constexpr double kLongestMove = 100000;  // points: far beyond any content a screen holds

// Refuses text that is not a number, NaN, infinities and any value beyond ±bound; "1e9" with a
// bound of 100000 is refused.
std::optional<double> distance(const std::string& text, double bound) {
  auto value = CommandParser::parseNumber(text);
  if (!value || !std::isfinite(*value) || *value < -bound || *value > bound) return std::nullopt;
  return value;
}

// The empty case is for a swipe with no view named; otherwise the message quotes the words that
// matched nothing.
std::string noScrollView(const std::string& name) {
  if (name.empty()) return "there is nothing to swipe on this screen";
  return "nothing on the screen that scrolls shows " + inQuotes(name);
}

// The scroll view a finger reaches by the words, with the note that says which when a part of a text named it;
// else why none.
struct Scroller {
  // Null when no scroll view is reached; `refused` then holds the reason why.
  std::shared_ptr<ScrollView> view;
  // The `byPart` note for the verb, which `noted` puts above the result of the move.
  std::string note;
  CommandOutcome refused;
};

// Only scroll views take part in the match. Several matches and a miss each give their refusal,
// and a reached view comes with a done outcome in `refused`.
Scroller scrollerFor(const std::string& name, const std::string& verb, const std::string& nothing) {
  Inspector inspector;
  auto found = inspector.match(name, Inspector::Kind::ScrollView);
  if (found.several()) return {nullptr, "", OutOfReach::several(inspector, name, found)};
  auto view = std::dynamic_pointer_cast<ScrollView>(found.first());
  if (!view) return {nullptr, "", OutOfReach::unreached(inspector, name, Inspector::Kind::ScrollView, nothing)};
  return {view, OutOfReach::byPart(verb, found), CommandOutcome::done()};
}

// The outcome of a move, after the note saying which view moved.
CommandOutcome noted(const std::string& note, CommandOutcome outcome) {
  // The note is added only above a success. Note "moved the view of X" and result "page 3" give
  // two lines, note first; a failure is returned as it is.
  if (note.empty() || !outcome.ok()) return outcome;
  outcome.message = outcome.message.empty() ? note : note + "\n" + outcome.message;
  return outcome;
}

}  // namespace

CommandOutcome ShellCommands::clear(const ParsedCommand& c) {
  if (c.args.size() != 1) return CommandOutcome::failed("usage: clear <field|#n>");
  // The lambda captures the arguments by reference, which holds because `editField` calls it
  // before `clear` returns.
  return editField(c.args[0], "cleared", [&](const Inspector& inspector) { return inspector.clear(c.args[0]); });
}

CommandOutcome ShellCommands::deleteText(const ParsedCommand& c) {
  // With no count given, one delete is made. The count must be 1 to 100000, so the cast to int
  // keeps the value.
  auto count = c.args.size() == 2 ? CommandParser::parseInteger(c.args[1]) : std::optional<long long>(1);
  if (c.args.empty() || c.args.size() > 2 || !count || *count < 1 || *count > 100000) {
    return CommandOutcome::failed("usage: delete <field|#n> [n] (n from 1, e.g. delete 请输入密码 3)");
  }
  return editField(c.args[0], "deleted in", [&](const Inspector& inspector) {
    return inspector.backspace(c.args[0], static_cast<int>(*count));
  });
}

// The direction is lowered, so "LEFT" works; a third argument is refused.
CommandOutcome ShellCommands::swipe(const ParsedCommand& c) {
  std::string direction = c.args.empty() ? "" : CommandParser::lower(c.args[0]);
  if ((direction != "left" && direction != "right") || c.args.size() > 2) {
    return CommandOutcome::failed("usage: swipe left|right [view] (left shows the next page)");
  }
  std::string name = c.args.size() == 2 ? c.args[1] : "";
  Scroller target;
  if (name.empty()) {
    // With no view named, `OutOfReach::swipeTarget` chooses the pager for that direction or says
    // why none can be reached.
    auto bare = OutOfReach::swipeTarget(Inspector(), direction);
    target = {bare.view, "", bare.refused};
  } else {
    target = scrollerFor(name, "swiped the view of", noScrollView(name));
  }
  auto& [view, note, refused] = target;
  if (!view) return refused;
  // Content no wider than the frame, allowing half a point of slack, only moves up and down, so it
  // cannot page.
  if (view->contentSize().width <= view->frame().width + 0.5) {
    const bool table = std::dynamic_pointer_cast<TableView>(view) != nullptr;
    return CommandOutcome::failed((table ? "the table" : inQuotes(name)) + " does not page: it moves up and down");
  }
  double width = view->frame().width;
  int before = view->horizontalPage();
  Point start = view->contentOffset();
  // A swipe moves the content by one frame width: left adds the width and brings the next page,
  // right subtracts it.
  if (!view->swipe({direction == "left" ? width : -width, 0})) {
    return CommandOutcome::failed("it does not move under a finger");
  }
  // The swipe was accepted but the content offset did not change, so the pager is already at that
  // end.
  if (view->contentOffset() == start) {
    return CommandOutcome::failed(direction == "left" ? "already at the last page" : "already at the first page");
  }
  // `horizontalPage` counts from 0, so going from page 0 to page 1 reports "page 2". A pager
  // without paging, or one whose page number did not change, gets no page note.
  if (view->pagingEnabled() && view->horizontalPage() != before) {
    return noted(note, CommandOutcome::done("page " + std::to_string(view->horizontalPage() + 1)));
  }
  return noted(note, CommandOutcome::done());
}

namespace {

// A finger on the view moving the content by dy, lifted with the velocity (points per millisecond).
CommandOutcome moveContent(const std::shared_ptr<ScrollView>& view, double dy, double velocity) {
  // A table takes the drag and the release velocity as they are. Any other scroll view gets one
  // swipe of dy plus velocity times `TableView::kMomentumPerVelocity`, with the fling folded into
  // the distance. `scroll` passes a velocity of 0.
  bool moved = false;
  if (auto table = std::dynamic_pointer_cast<TableView>(view)) {
    moved = table->drag(dy, velocity);
  } else {
    moved = view->swipe({0, dy + velocity * TableView::kMomentumPerVelocity});
  }
  if (!moved) return CommandOutcome::failed("it does not move under a finger");
  return CommandOutcome::done();
}

}  // namespace

CommandOutcome ShellCommands::scroll(const ParsedCommand& c) {
  // Exactly two arguments are needed, and dy must be finite and within ±100000 points.
  auto dy = c.args.size() == 2 ? distance(c.args[1], kLongestMove) : std::nullopt;
  if (!dy) return CommandOutcome::failed("usage: scroll <view> <dy> (points; dy > 0 shows what lies below)");
  auto [view, note, refused] = scrollerFor(c.args[0], "moved the view of", noScrollView(c.args[0]));
  if (!view) return refused;
  return noted(note, moveContent(view, *dy, 0));
}

CommandOutcome ShellCommands::drag(const ParsedCommand& c) {
  auto dy = c.args.size() == 2 || c.args.size() == 3 ? distance(c.args[1], kLongestMove) : std::nullopt;
  // The velocity may be left out, which counts as 0; when given it must be within ±100 points per
  // millisecond.
  auto velocity = c.args.size() == 3 ? distance(c.args[2], 100) : std::optional<double>(0);
  if (!dy || !velocity) {
    return CommandOutcome::failed(
        "usage: drag <view> <dy> [velocity] (points, points per millisecond; > 0 moves the content up)");
  }
  auto [view, note, refused] = scrollerFor(c.args[0], "moved the view of", noScrollView(c.args[0]));
  if (!view) return refused;
  return noted(note, moveContent(view, *dy, *velocity));
}

CommandOutcome ShellCommands::pull(const ParsedCommand& c) {
  if (c.args.size() > 1) return CommandOutcome::failed("usage: pull [table]");
  // With no argument the words "table" are matched. Since any scroll view may match, the result is
  // checked to be a table before pulling.
  std::string name = c.args.empty() ? "table" : c.args[0];
  const std::string noTable = "there is no table " + (c.args.empty() ? "on this screen" : inQuotes(name));
  auto [view, note, refused] = scrollerFor(name, "pulled the table of", noTable);
  if (!view) return refused;
  auto table = std::dynamic_pointer_cast<TableView>(view);
  if (!table) return CommandOutcome::failed(noTable);
  if (!table->pull()) return CommandOutcome::failed("the table does not move under a finger");
  return noted(note, CommandOutcome::done());
}

CommandOutcome ShellCommands::alert(const ParsedCommand& c) {
  if (c.args.empty()) return CommandOutcome::failed("usage: alert <button title|#n>");
  Inspector inspector;
  auto alerts = inspector.alerts();
  if (alerts.empty()) return CommandOutcome::failed("no alert is shown");
  // Presses on the last alert the inspector lists, the newest one.
  return pressButton(inspector, *alerts.back(), c.rest(0), "alert");
}

CommandOutcome ShellCommands::wait(const ParsedCommand& c) {
  auto seconds = c.args.size() == 1 ? CommandParser::parseNumber(c.args[0]) : std::nullopt;
  // Accepts 0 to 3600 seconds, fractions allowed; 0 is valid and lets the loop run for no time at
  // all.
  if (!seconds || *seconds < 0 || *seconds > kLongestWait) {
    return CommandOutcome::failed("usage: wait <seconds> (a number from 0 to 3600, e.g. wait 2.5)");
  }
  // Time passes through the callable given at construction, so this works the same on a real or a
  // manual clock.
  runFor_(*seconds);
  return CommandOutcome::done();
}

CommandOutcome ShellCommands::background(const ParsedCommand& c) {
  if (!c.args.empty()) return CommandOutcome::failed("usage: background");
  auto& app = Application::shared();
  // Only an active app can be sent to the background; any other state is refused.
  if (app.state() != Application::State::Active) return CommandOutcome::failed("the app is not in the foreground");
  app.enterBackground();
  return CommandOutcome::done("the app is in the background");
}

CommandOutcome ShellCommands::foreground(const ParsedCommand& c) {
  if (!c.args.empty()) return CommandOutcome::failed("usage: foreground");
  auto& app = Application::shared();
  // Only an app in the background can be brought back to the foreground.
  if (app.state() != Application::State::Background) return CommandOutcome::failed("the app is not in the background");
  app.enterForeground();
  return CommandOutcome::done("the app is in the foreground");
}

// Hands over `runFor_`, so the answer reaches the app and what the app does next can follow within
// the same command.
CommandOutcome ShellCommands::answer(const ParsedCommand& c) { return ShellAnswers::run(c, runFor_); }

CommandOutcome ShellCommands::open(const ParsedCommand& c) {
  if (c.args.size() != 1) return CommandOutcome::failed("usage: open <url>");
  auto& app = Application::shared();
  // Without a delegate the app is treated as not running, and the URL is not handed over.
  if (!app.delegate()) return CommandOutcome::failed("the app is not running");
  if (!app.openURL(c.args[0], "")) return CommandOutcome::failed("the app did not handle the URL");
  return CommandOutcome::done();
}

namespace {

// Long enough for the results posted by the camera or the location stand-in to arrive before the drawing.
constexpr double kDeliveryMoment = 0.05;

// A plain decimal number of degrees within the bound: no hexadecimal, no exponent, no "inf" or "nan".
std::optional<double> degrees(const std::string& text, double bound) {
  // The character filter rejects hexadecimal, exponents, "inf" and "nan" before parsing, so
  // "35.68" passes but "1e2" does not. Whatever passes must still parse as a number and lie within
  // ±bound.
  if (text.empty() || text.find_first_not_of("+-.0123456789") != std::string::npos) return std::nullopt;
  auto value = CommandParser::parseNumber(text);
  if (!value || *value < -bound || *value > bound) return std::nullopt;
  return value;
}

}  // namespace

// Only a cover that is an alert stops the scan. When a camera is available but no code reader is
// running, the picture reaches nothing; otherwise the file is handed to the camera and the
// reader's results follow.
CommandOutcome ShellCommands::scan(const ParsedCommand& c) {
  if (c.args.size() != 1) return CommandOutcome::failed("usage: scan <png file> (quote a name with blanks)");
  // The camera's screen waits while an alert is over it.
  Inspector inspector;
  if (auto screen = inspector.topViewController(); screen && screen->viewIfLoaded()) {
    if (auto cover = inspector.coverOf(*screen->viewIfLoaded()); std::dynamic_pointer_cast<AlertView>(cover.view))
      return OutOfReach::covered("the screen", cover);
  }
  // With no scanner open the camera hands its picture to nothing in the app: nothing was read.
  if (CodeReader::cameraAvailable() && CodeReader::runningCount() == 0)
    return CommandOutcome::failed("no scanner is open: the camera shows the app nothing");
  std::string error;
  auto codes = CodeReader::showImageFileToCamera(c.args[0], &error);
  // On failure the error text filled in by `showImageFileToCamera` is passed on after the file
  // name.
  if (!codes) return CommandOutcome::failed("cannot scan " + inQuotes(c.args[0]) + ": " + error);
  // Lets the results posted by the camera arrive, so the drawing after this command shows what the
  // scanner did with them.
  runFor_(kDeliveryMoment);
  if (codes->empty()) return CommandOutcome::done("no code in the picture");
  std::string out;
  for (const auto& code : *codes)
    out += std::string(metadataObjectTypeName(code.type)) + ": " + code.stringValue + "\n";
  return CommandOutcome::done(out);
}

CommandOutcome ShellCommands::locate(const ParsedCommand& c) {
  // Latitude is limited to ±90 and longitude to ±180; the message repeats the numbers exactly as
  // typed.
  auto latitude = c.args.size() == 2 ? degrees(c.args[0], 90) : std::nullopt;
  auto longitude = c.args.size() == 2 ? degrees(c.args[1], 180) : std::nullopt;
  if (!latitude || !longitude) {
    return CommandOutcome::failed(
        "usage: locate <latitude> <longitude> (decimal degrees, latitude -90 to 90, longitude -180 to 180)");
  }
  LocationManager::setSimulatedLocation(Location{*latitude, *longitude});
  // Lets the new position reach whatever listens for it before the drawing is made.
  runFor_(kDeliveryMoment);
  return CommandOutcome::done("the device is at " + c.args[0] + ", " + c.args[1]);
}

CommandOutcome ShellCommands::defaults(const ParsedCommand& c) {
  if (!c.args.empty()) return CommandOutcome::failed("usage: defaults");
  return CommandOutcome::done(defaultsListing());
}

CommandOutcome ShellCommands::settings(const ParsedCommand& c) {
  if (!c.args.empty()) return CommandOutcome::failed("usage: settings");
  return CommandOutcome::done(settingsListing());
}

CommandOutcome ShellCommands::show(const ParsedCommand&) { return CommandOutcome::done(); }

// With an argument, prints that command's usage, summary and aliases, and for `answer` the forms
// it takes. A name that is not found fails with a pointer to the full list.
CommandOutcome ShellCommands::help(const ParsedCommand& c) {
  std::ostringstream out;
  if (!c.args.empty()) {
    const Command* command = find(c.args[0]);
    if (!command) return CommandOutcome::failed("no command " + inQuotes(c.args[0]) + " (type help for the list)");
    out << command->usage << "\n  " << command->summary << "\n";
    if (!command->aliases.empty()) {
      out << "  alias:";
      for (const auto& a : command->aliases) out << " " << a;
      out << "\n";
    }
    if (command->name == "answer")
      out << "forms (the screen says which one the app waits for):\n" << ShellAnswers::forms();
    return CommandOutcome::done(out.str());
  }
  out << "commands (a short form after the slash):\n";
  for (const auto& command : commands_) {
    std::string head = command.usage;
    // The first alias goes right after the name in the usage, so "tap <text|#n>" becomes "tap/t
    // <text|#n>". This relies on each usage beginning with its command's name.
    if (!command.aliases.empty()) head.insert(command.name.size(), "/" + command.aliases.front());
    out << "  " << head;
    // The heads are padded to 36 columns so the summaries line up; a longer head is followed by
    // the two spaces alone.
    if (head.size() < 36) out << std::string(36 - head.size(), ' ');
    out << "  " << command.summary;
    if (command.name == "answer") out << " (see `help answer`)";
    out << "\n";
  }
  out << "Elements are numbered #n on the screen. A number alone is always that #n (tap 3 is tap #3), in every\n"
         "command that names an element; it never reaches a text, whole or part (pick takes a day's number).\n"
         "Quote texts with blanks: tap \"Sign in\".\n"
         "A number typed before a drawing that renumbered the screen is asked again (at a terminal, one typed\n"
         "ahead while a command ran too). ^C drops what is typed; ^D on an empty line leaves, as quit does.\n";
  return CommandOutcome::done(out.str());
}

CommandOutcome ShellCommands::quit(const ParsedCommand&) { return CommandOutcome::quit(); }

CommandOutcome ShellCommands::sheet(const ParsedCommand& c) {
  if (c.args.empty()) return CommandOutcome::failed("usage: sheet <button title|#n>");
  Inspector inspector;
  auto sheets = inspector.actionSheets();
  if (sheets.empty()) return CommandOutcome::failed("no action sheet is shown");
  auto newest = sheets.back();
  // The newest sheet must not be covered before its buttons are matched; a covered sheet gets the
  // cover's refusal.
  if (auto cover = inspector.coverOf(*newest); cover.view) return OutOfReach::covered("the action sheet", cover);
  return pressButton(inspector, *newest, c.rest(0), "action sheet");
}

CommandOutcome ShellCommands::photo(const ParsedCommand& c) {
  if (c.args.size() != 1)
    return CommandOutcome::failed("usage: photo <picture file>|cancel (quote a name with blanks)");
  // Refuses when no photo picker is on screen, and when its view is covered by something else.
  auto picker = ImagePickerController::onScreen();
  if (!picker) return CommandOutcome::failed("no photo picker is on the screen");
  if (auto shown = picker->viewIfLoaded()) {
    if (auto cover = Inspector().coverOf(*shown); cover.view) return OutOfReach::covered("the photo picker", cover);
  }
  // The word cancel is matched in any case, and the picker's answer is given time to reach the
  // app.
  if (CommandParser::lower(c.args[0]) == "cancel") {
    picker->cancel();
    runFor_(kDeliveryMoment);
    return CommandOutcome::done();
  }
  std::string error;
  // The file is handed to the picker to read; on failure the picker's error text is shown after
  // the file name.
  if (!picker->pickImageFile(c.args[0], &error))
    return CommandOutcome::failed("cannot hand over " + inQuotes(c.args[0]) + ": " + error);
  runFor_(kDeliveryMoment);
  return CommandOutcome::done();
}

CommandOutcome ShellCommands::touch(const ParsedCommand& c) {
  auto x = c.args.size() == 3 ? CommandParser::parseNumber(c.args[1]) : std::nullopt;
  auto y = c.args.size() == 3 ? CommandParser::parseNumber(c.args[2]) : std::nullopt;
  // Both coordinates must parse and be finite; a missing or extra argument gets the usage line.
  if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) {
    return CommandOutcome::failed("usage: touch <text|#n> <x> <y> (points from the element's top left corner)");
  }
  Inspector inspector;
  auto found = inspector.match(c.args[0]);
  if (found.several()) return OutOfReach::several(inspector, c.args[0], found);
  auto target = found.first();
  if (!target && found.byNumber) return numberUnreached(inspector, c.args[0], found);
  if (!target) {
    return OutOfReach::unreached(inspector, c.args[0], Inspector::Kind::Any,
                                 "nothing a finger can reach shows " + inQuotes(c.args[0]));
  }
  Rect f = target->frame();
  // The point is checked only when the frame has a size. It must lie in [0, width) and [0,
  // height): for a 100 x 40 frame, x = 100 is refused and x = 99.5 is accepted. The message shows
  // the size cut down to whole points.
  if (f.width > 0 && f.height > 0 && (*x < 0 || *y < 0 || *x >= f.width || *y >= f.height)) {
    return CommandOutcome::failed("the point lies outside " + inQuotes(c.args[0]) + " (" +
                                  std::to_string(static_cast<int>(f.width)) + " x " +
                                  std::to_string(static_cast<int>(f.height)) + " points)");
  }
  // The touch is made by the same words, at a point measured from the top left corner of the
  // element.
  if (inspector.touch(c.args[0], {*x, *y})) return CommandOutcome::done(OutOfReach::byPart("touched", found));
  return CommandOutcome::failed(inQuotes(c.args[0]) + " does not respond to touches");
}

}  // namespace selvaro
