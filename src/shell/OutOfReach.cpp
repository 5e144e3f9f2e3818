#include "shell/OutOfReach.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "shell/CommandParser.h"

namespace selvaro {

namespace {

constexpr size_t kMostListed = 8;      // elements named when several hold the words
constexpr size_t kLongestQuoted = 40;  // characters of an element's text quoted in a message

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string shortened(const std::string& text) { return Inspector::headline(text, kLongestQuoted); }

// The words a scroll command reaches the scroll view by: its kind or name, no words for a swipe, or a text or
// number of an element inside it. None when no words reach it.
std::optional<std::string> wordsFor(const Inspector& inspector, const std::shared_ptr<ScrollView>& scroller,
                                    bool sideways, bool bare = true) {
  auto reaches = [&](const std::string& words) { return inspector.scrollView(words) == scroller; };
  // A bare swipe reaches it only while it is the one view that moves sideways.
  if (sideways && bare && OutOfReach::swipeTarget(inspector, "left").view == scroller) return "";
  if (!sideways && reaches("table")) return "table";
  if (const auto& name = scroller->accessibilityName(); !name.empty() && reaches(name)) return name;
  if (reaches("scroll")) return "scroll";
  Rendering r = inspector.rendering();
  for (auto& e : r.elements) {
    if (!e.reachable || !e.view->isDescendantOf(scroller.get())) continue;
    const std::string text = e.view->displayText();
    if (!text.empty() && text.find('\n') == std::string::npos && reaches(text)) return text;
  }
  for (auto& e : r.elements) {
    const std::string number = "#" + std::to_string(e.number);
    if (e.number && e.view->isDescendantOf(scroller.get()) && reaches(number)) return number;
  }
  return std::nullopt;
}

// Where a scroll view holds the element out of sight, and the command that brings it into view.
CommandOutcome outOfSight(const Inspector& inspector, const std::string& what, const Inspector::Whereabouts& where) {
  const auto& scroller = where.scroller;
  const Point move = where.move;
  const std::string side = OutOfReach::side(move);
  const std::string kind = std::dynamic_pointer_cast<TableView>(scroller) ? "table"
                           : scroller->pagingEnabled()                    ? "pager"
                                                                          : "scroll view";
  std::string message = where.pastScreenEdge ? what + " lies off the screen, " + side + " it"
                                             : what + " lies " + side + " what the " + kind + " shows";
  if (!scroller->scrollEnabled()) return CommandOutcome::failed(message + ", which does not move under a finger");
  const bool sideways = move.y == 0;
  auto words = wordsFor(inspector, scroller, sideways);
  if (!words) return CommandOutcome::failed(message);
  std::string command;
  if (!sideways) {
    command = "`scroll " + CommandParser::quoted(*words) + " " + std::to_string(static_cast<long long>(move.y)) + "`";
  } else {
    // A swipe moves the content by the view's width; a pager turns one page.
    const double width = std::max(1.0, scroller->frame().width);
    const auto times = static_cast<long long>(std::ceil(std::abs(move.x) / width));
    command = std::string("`swipe ") + (move.x > 0 ? "left" : "right") +
              (words->empty() ? "" : " " + CommandParser::quoted(*words)) + "`" +
              (times > 1 ? " " + std::to_string(times) + " times" : "");
  }
  return CommandOutcome::failed(message + ": " + command + " brings it into view");
}

// A table builds the rows it shows only, so what its other rows hold cannot be searched: when the table on screen
// has rows out of sight, the refusal says so and how to scroll to them. "" when it has none.
std::string unbuiltRows(const Inspector& inspector) {
  auto table = inspector.table();
  if (!table || !table->scrollEnabled()) return "";
  const double height = table->frame().height;
  if (height <= 0) return "";
  const double above = table->contentOffset().y;
  const double below = table->contentSize().height - (above + height);
  auto step = [&](double rest) { return std::to_string(static_cast<long long>(std::ceil(std::min(rest, height)))); };
  std::vector<std::string> ways;
  if (below >= 1) ways.push_back("below (`scroll table " + step(below) + "`)");
  if (above >= 1) ways.push_back("above (`scroll table -" + step(above) + "`)");
  if (ways.empty()) return "";
  std::string out = "; the table has rows out of sight " + ways[0];
  if (ways.size() > 1) out += " and " + ways[1];
  return out + ", which may hold it";
}

// What lies above or below the screen while the table on it is scrolled down from its top was moved away as the
// table's content moved (a header the screen slides up, a button a fast drag sends down): the scroll back to the
// top brings it back. "" for anything else.
std::string scrolledAway(const Inspector& inspector, const Inspector::Whereabouts& where) {
  auto table = inspector.table();
  if (where.move.y == 0 || !table || !table->scrollEnabled() || where.view->isDescendantOf(table.get())) return "";
  const double scrolled = table->contentOffset().y + table->contentInset().top;
  if (scrolled < 1) return "";
  return ", moved away as the table scrolled: `scroll table -" +
         std::to_string(static_cast<long long>(std::ceil(scrolled))) + "` brings it back";
}

// Each holder with the #n the drawing shows it with, and its text.
std::string listed(const Inspector& inspector, const std::vector<Inspector::Match::Holder>& holders) {
  Rendering r = inspector.rendering();
  std::string list;
  for (size_t i = 0; i < holders.size(); ++i) {
    if (i == kMostListed) {
      list += " and " + std::to_string(holders.size() - i) + " more";
      break;
    }
    const auto& holder = holders[i];
    auto drawn = std::find_if(r.elements.begin(), r.elements.end(),
                              [&](const RenderedElement& e) { return e.view == holder.view; });
    list += i ? ", " : "";
    if (drawn != r.elements.end() && drawn->number) list += "#" + std::to_string(drawn->number) + " ";
    list += quoted(shortened(holder.text));
  }
  return list;
}

}  // namespace

std::optional<CommandOutcome> OutOfReach::inBackground() {
  if (Application::shared().state() != Application::State::Background) return std::nullopt;
  return CommandOutcome::failed("the app is in the background: `foreground` brings it back");
}

CommandOutcome OutOfReach::covered(const std::string& what, const Inspector::Cover& cover) {
  // A form that rose over the keyboard with the field that edits is no pop-up, whatever views it is made of.
  const auto editing = TextField::firstResponder();
  const auto window = Application::shared().keyWindow();
  const bool raisedForm = editing && window && cover.view && !window->isScreenView(cover.view.get()) &&
                          editing->isDescendantOf(cover.view.get());
  std::string message = what + " is covered by " +
                        (raisedForm           ? "the raised form"
                         : cover.name.empty() ? "what lies above it"
                                              : cover.name);
  if (std::dynamic_pointer_cast<AlertView>(cover.view)) message += ": answer it with `alert <button>`";
  if (std::dynamic_pointer_cast<ActionSheet>(cover.view)) message += ": answer it with `sheet <button>`";
  return CommandOutcome::failed(message);
}

std::optional<CommandOutcome> OutOfReach::coveredView(const Inspector& inspector, const std::string& what,
                                                      const std::function<bool(const View&)>& is) {
  Rendering r = inspector.rendering();
  std::vector<const RenderedElement*> order;
  for (auto& e : r.elements) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->layer > b->layer; });
  for (auto* e : order) {
    if (!is(*e->view)) continue;
    if (e->reachable) return std::nullopt;
    auto cover = inspector.coverOf(*e->view);
    if (!cover.view) return std::nullopt;
    return covered(what, cover);
  }
  return std::nullopt;
}

CommandOutcome OutOfReach::several(const Inspector& inspector, const std::string& words,
                                   const Inspector::Match& match) {
  return CommandOutcome::failed("several hold " + quoted(words) + ": " + listed(inspector, match.holders) +
                                "; name one by its whole text or its #n");
}

OutOfReach::Swiped OutOfReach::swipeTarget(const Inspector& inspector, const std::string& direction) {
  auto found = inspector.match("", Inspector::Kind::ScrollView);
  if (found.views.empty()) return {nullptr, CommandOutcome::failed("there is nothing to swipe on this screen")};
  std::vector<std::shared_ptr<ScrollView>> moving;
  for (const auto& view : found.views)
    if (auto scroller = std::dynamic_pointer_cast<ScrollView>(view); scroller && scroller->scrollEnabled())
      moving.push_back(scroller);
  if (moving.empty()) return {nullptr, CommandOutcome::failed("it does not move under a finger")};
  if (moving.size() == 1) return {moving.front(), CommandOutcome::done()};
  // A person cannot tell which one a bare swipe would move: each is named with the words that reach it.
  std::string list;
  for (const auto& scroller : moving) {
    auto words = wordsFor(inspector, scroller, true, false);
    if (!words) continue;
    list += (list.empty() ? "" : ", ") + std::string("`swipe ") + direction + " " + CommandParser::quoted(*words) + "`";
  }
  return {nullptr, CommandOutcome::failed("several move sideways: " + list + "; name one")};
}

std::optional<CommandOutcome> OutOfReach::tapIndexTitle(const Inspector& inspector, const std::string& words,
                                                        const std::shared_ptr<View>& view) {
  std::shared_ptr<TableView> table;
  for (View* v = view ? view->superview() : nullptr; v && !table; v = v->superview())
    table = std::dynamic_pointer_cast<TableView>(v->shared_from_this());
  const auto title = table ? table->sectionIndexTitleOf(*view) : std::nullopt;
  if (!title) return std::nullopt;
  const Point before = table->contentOffset();
  if (!inspector.tap(words)) return CommandOutcome::failed(quoted(words) + " does not respond to taps");
  const double top = table->rectForHeaderInSection(static_cast<int>(*title)).y - table->contentInset().top;
  if (table->contentOffset() != before || table->frame().height <= 0 || top <= before.y + 0.5)
    return CommandOutcome::done();
  return CommandOutcome::done("the list goes no further: " + view->displayText() +
                              " is already as high as it can come");
}

std::string OutOfReach::side(Point move) {
  return move.y < 0 ? "above" : move.y > 0 ? "below" : move.x < 0 ? "to the left of" : "to the right of";
}

CommandOutcome OutOfReach::unreached(const Inspector& inspector, const std::string& words, Inspector::Kind kind,
                                     const std::string& nothing) {
  if (auto found = inspector.match(words, kind); found.byNumber) return noNumber(inspector, words, kind, found);
  auto where = inspector.whereabouts(words, kind);
  if (!where.view) return CommandOutcome::failed(nothing + unbuiltRows(inspector));
  std::string what = quoted(words);
  if (kind == Inspector::Kind::ScrollView && (words == "table" || words == "scroll" || words.empty()))
    what = words == "table" ? "the table" : words == "scroll" ? "the scroll view" : "what moves sideways";
  if (where.cover.view) return covered(what, where.cover);
  if (where.scroller) return outOfSight(inspector, what, where);
  if (where.move.x != 0 || where.move.y != 0) {
    return CommandOutcome::failed(what + " lies off the screen, " + side(where.move) + " it" +
                                  scrolledAway(inspector, where));
  }
  return CommandOutcome::failed(what + " does not respond to touches");
}

std::optional<CommandOutcome> OutOfReach::noField(const Inspector& inspector, const std::string& field,
                                                  const Inspector::Match& match) {
  if (!match.views.empty()) return std::nullopt;
  if (match.several()) return several(inspector, field, match);
  if (match.byNumber) return noNumber(inspector, field, Inspector::Kind::Field, match);
  if (inspector.match(field).first()) return CommandOutcome::failed(quoted(field) + " is not a text field");
  return unreached(inspector, field, Inspector::Kind::Field, "no such field: " + quoted(field));
}

CommandOutcome OutOfReach::noNumber(const Inspector& inspector, const std::string& words, Inspector::Kind kind,
                                    const Inspector::Match& match) {
  const std::string digits = words.substr(words.rfind('#', 0) == 0 ? 1 : 0);
  if (const auto n = Inspector::numberIn(words); n && *n && inspector.rendering().numbered(*n)) {
    return CommandOutcome::failed(
        "#" + digits + (kind == Inspector::Kind::Field ? " is not a text field" : " is not in anything that scrolls"));
  }
  // What shows the digits whole (a count) is named by the element it is drawn in and the controls beside it, as the
  // drawing shows them; what holds them in a longer text, as every listing of holders does.
  Rendering r = inspector.rendering();
  auto numbered = [&](const std::shared_ptr<View>& v) {
    auto drawn = std::find_if(r.elements.begin(), r.elements.end(), [&](auto& e) { return e.view == v; });
    return drawn != r.elements.end() && drawn->number ? "#" + std::to_string(drawn->number) : std::string();
  };
  std::vector<Inspector::Match::Holder> parts;
  std::string told;
  size_t wholes = 0;
  for (const auto& holder : match.numberHeldBy) {
    if (holder.text != digits) {
      parts.push_back(holder);
    } else if (++wholes <= kMostListed) {
      const std::string in = numbered(holder.view);
      std::string shows = quoted(digits) + " shows" + (in.empty() ? "" : " in " + in);
      std::string joint = in.empty() ? " beside " : ", beside ";
      for (const auto& control : holder.beside) {
        shows += joint + numbered(control) + " " + shortened(control->renderLine());
        joint = " and ";
      }
      if (in.empty() && holder.beside.empty()) shows += " on the screen";
      told += (told.empty() ? "" : "; ") + shows;
    }
  }
  if (wholes > kMostListed) told += " and " + std::to_string(wholes - kMostListed) + " more";
  if (!parts.empty())
    told += (told.empty() ? "" : "; ") + listed(inspector, parts) + (parts.size() == 1 ? " holds " : " hold ") +
            quoted(digits);
  const std::string message = "there is no #" + digits + " on the screen";
  if (told.empty()) return CommandOutcome::failed(message);
  return CommandOutcome::failed(
      message + (wholes ? " (a number reaches no text: " : " (a number reaches no part of a text: ") + told + ")");
}

std::string OutOfReach::byPart(const std::string& verb, const Inspector::Match& match) {
  if (!match.byPart()) return "";
  return said(verb, match.holders.front().text);
}

std::string OutOfReach::said(const std::string& verb, const std::string& text) {
  return verb + " " + quoted(shortened(text));
}

}  // namespace selvaro
