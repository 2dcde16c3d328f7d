#include "platform/priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Linux keeps a nice value per thread: PRIO_PROCESS with a thread id.
id_t CallingThread() { return id_t(syscall(SYS_gettid)); }

int32_t NiceOf(int32_t level) {
  switch (level) {
    case 1: return -2;
    case 2: return -10;
    case 3: return -20;
    case -1: return 2;
    case -2: return 4;
    case -3: return 19;
    default: return 0;
  }
}

}  // namespace

bool Priority_SetMainThread(int32_t level) { return setpriority(PRIO_PROCESS, CallingThread(), NiceOf(level)) == 0; }

int32_t Priority_MainThreadNice() {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, CallingThread());
  return errno == 0 ? int32_t(nice) : 0;
}
