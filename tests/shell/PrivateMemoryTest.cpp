// The shell's process keeps its memory to itself: no core file, no other program attaching.

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "shell/PrivateMemory.h"

namespace selvaro {
namespace {

TEST(PrivateMemory, TheProcessIsNotDumpableAndWritesNoCoreFile) {
  // In a child of its own, so that this test program stays as it was.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const bool applied = keepMemoryPrivate();
    struct rlimit core {};
    const bool noCore = ::getrlimit(RLIMIT_CORE, &core) == 0 && core.rlim_cur == 0 && core.rlim_max == 0;
    ::_exit((applied ? 0 : 1) | (::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0 ? 0 : 2) | (noCore ? 0 : 4));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a call failed, 2: still dumpable, 4: core files allowed";
}

}  // namespace
}  // namespace selvaro
