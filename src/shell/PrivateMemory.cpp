/*
 * Marks the process undumpable and caps core files at zero, reporting whether both succeeded.
 */
#include "shell/PrivateMemory.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace selvaro {

bool keepMemoryPrivate() {
  const bool undumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
  const struct rlimit noCore { 0, 0 };
  // The core limit is set even when prctl failed.
  return ::setrlimit(RLIMIT_CORE, &noCore) == 0 && undumpable;
}

}  // namespace selvaro
