#pragma once
// Another user's folders, for tests of what the app refuses. Only the superuser can give a folder away: run as root,
// a test makes its own and gives it to nobody (uid 65534); run as anyone else, a folder the superuser owns (the root
// folder) is the other user's.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <iostream>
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
  // What `work` answers when the other user runs it, in a child process that becomes them; a line saying why when the
  // child could not. Only the superuser can become another user.
  static std::string run(const std::function<std::string()>& work) {
    int pipe[2];
    if (::pipe(pipe) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipe[0]);
      const std::string said = ::setgroups(0, nullptr) == 0 && ::setgid(uid()) == 0 && ::setuid(uid()) == 0
                                   ? work()
                                   : "cannot become the other user";
      const bool written = ::write(pipe[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
      ::_exit(written ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return "the other user's child failed: " + said;
    return said;
  }
  // Says by name, in the test's output, that the row `row` of a table is left out, and goes on with the other rows.
  // The test itself still counts as run: GTEST_SKIP would list it as skipped whole although most of its rows ran.
  static void skipRow(const std::string& row) {
    std::cout << "[ SKIP ROW ] " << row << ": only the superuser can give a folder to another user" << std::endl;
  }
};

}  // namespace selvaro
