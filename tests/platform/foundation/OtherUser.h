#pragma once
// Another user's folders, for tests of what the app refuses. Only the superuser can give a folder away: run as root,
// a test makes its own and gives it to nobody (uid 65534); run as anyone else, a folder the superuser owns (the root
// folder) is the other user's.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace selvaro {

class OtherUser {
 public:
  static uid_t uid() { return canGiveAway() ? 65534 : 0; }
  static bool canGiveAway() { return ::geteuid() == 0; }

  // `fresh`, a folder of the test's, given to the other user with `mode`; false where only the superuser could.
  static bool giveAway(const std::string& fresh, mode_t mode) {
    return canGiveAway() && ::chmod(fresh.c_str(), mode) == 0 && ::chown(fresh.c_str(), uid(), uid()) == 0;
  }
  // A folder of the other user: `fresh` given away with mode 0777, so that anything written into it would land there;
  // else the root folder.
  static std::string folder(const std::string& fresh) { return giveAway(fresh, 0777) ? fresh : "/"; }
  // A link of the test's given to the other user; false where only the superuser could.
  static bool giveAwayLink(const std::string& link) {
    return canGiveAway() && ::lchown(link.c_str(), uid(), uid()) == 0;
  }
  // Says that the row `row` of a table is left out, and goes on with the other rows: the run lists what it skipped.
  static void skipRow(const std::string& row) {
    [&] { GTEST_SKIP() << row << ": only the superuser can give a folder to another user"; }();
  }
};

}  // namespace selvaro
