#pragma once
// What the shell says when a command cannot reach what it is aimed at, the same way for every command: the app is
// in the background, something covers the target (named, with the command that answers an alert or a sheet), a
// scroll view holds it out of sight (with the command that brings it into view), several elements hold the words
// given, or nothing does. And which element a part of a text reached.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Inspector.h"
#include "shell/ShellHooks.h"

namespace selvaro {

class ScrollView;

class OutOfReach {
 public:
  // The refusal of a finger's or a key's command while the app is in the background; none in the foreground.
  static std::optional<CommandOutcome> inBackground();
  // "<what> is covered by <cover>", and how to answer it when it is an alert or an action sheet.
  static CommandOutcome covered(const std::string& what, const Inspector::Cover& cover);
  // The refusal when the first view drawn (topmost layer first) for which `is` holds is covered; none when no such
  // view is drawn or a finger reaches it. `what` names it ("the table").
  static std::optional<CommandOutcome> coveredView(const Inspector& inspector, const std::string& what,
                                                   const std::function<bool(const View&)>& is);
  // Several elements hold the words as a part: each listed (with its #n where it has one), none reached.
  static CommandOutcome several(const Inspector& inspector, const std::string& words, const Inspector::Match& match);
  // Words that reached nothing: what covers the element they name, where it lies out of sight and how to bring
  // it into view, or `nothing` when no element holds them.
  static CommandOutcome unreached(const Inspector& inspector, const std::string& words, Inspector::Kind kind,
                                  const std::string& nothing);
  // Why the words name no text field a finger reaches (several hold them, they name something else, or
  // unreached); none when match reached one.
  static std::optional<CommandOutcome> noField(const Inspector& inspector, const std::string& field,
                                               const Inspector::Match& match);
  // What a swipe without words moves: the one view on the screen that moves sideways under a finger; else why
  // none (nothing moves sideways, none under a finger, or several, each listed with the swipe that names it).
  struct Swiped {
    std::shared_ptr<ScrollView> view;
    CommandOutcome refused;
  };
  static Swiped swipeTarget(const Inspector& inspector, const std::string& direction);
  // Taps what the words reached when it is a title of a table's section index, and says when the table cannot
  // bring that section any higher (the list goes no further), as nothing on the screen moves then. None for any
  // other view, which the caller taps.
  static std::optional<CommandOutcome> tapIndexTitle(const Inspector& inspector, const std::string& words,
                                                     const std::shared_ptr<View>& view);
  // Where a move into view or a side off the screen points, y first: "above", "below", "to the left of", "to the
  // right of".
  static std::string side(Point move);
  // Words read as a #n that reach nothing: no such number is drawn (and which elements hold its digits, which a
  // number never reaches), or what it numbers is not what the command takes.
  static CommandOutcome noNumber(const Inspector& inspector, const std::string& words, Inspector::Kind kind,
                                 const Inspector::Match& match);
  // `<verb> "<whole text>"` when a part of a text reached the element; "" otherwise.
  static std::string byPart(const std::string& verb, const Inspector::Match& match);
  // `<verb> "<text>"`, the text cut as every message quotes one.
  static std::string said(const std::string& verb, const std::string& text);
};

}  // namespace selvaro
