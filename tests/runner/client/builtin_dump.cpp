// "--dump-builtins": the test client loads the game, prints the builtin
// registry as start-up filled it, one line per entry in id order
// ("builtin <id> <name> <argc> <flag>", ids counted from the runner's first
// entry, as the client without the test builtins has them), and ends before
// the first frame.
#include <cstdio>

#include "core/builtins.h"
#include "runner/frame.h"
#include "runner/runner_state.h"

namespace {

int32_t g_firstRunnerEntry = 0;

void DumpAndStop(int64_t) {
  for (int32_t i = g_firstRunnerEntry; i < Builtin_Count(); ++i) {
    const char* name = nullptr;
    int32_t argc = 0;
    bool flag = false;
    Builtin_GetEntry(i, &name, nullptr, &argc, &flag);
    std::printf("builtin %d %s %d %d\n", i - g_firstRunnerEntry, name, argc, flag ? 1 : 0);
  }
  std::fflush(stdout);
  Runner_State().runState = 0;
}

}  // namespace

void TestClient_DumpBuiltinsAtFirstFrame() {
  g_firstRunnerEntry = Builtin_Count();
  Frame_Services().wait = DumpAndStop;
}
