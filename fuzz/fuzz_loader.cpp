// Fuzzes the game-file loader: the header pre-pass and the full pass over
// arbitrary bytes, then, for a file that loads, a few frames of the game run
// headless within a time budget, so faults that only show once the world
// runs are found too. Every input must be read or refused without a crash, a
// leak or undefined behaviour.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/program.h"
#include "fuzz_support.h"
#include "runner/display.h"
#include "runner/frame.h"
#include "runner/loader.h"
#include "runner/process_entry.h"
#include "runner/wiring.h"
#include "runner/runner_state.h"
#include "runner/startup.h"
#include "world/world_run.h"
#include "vm/vm.h"

namespace {

constexpr int kFrames = 5;
constexpr auto kFrameBudget = std::chrono::milliseconds(200);

// Bytecode that loops for ever is the game's own fault, not the runner's:
// a run is ended after about a million branches.
int g_branchChecks = 0;
void BranchBudget() {
  if (++g_branchChecks > 256) VM_AbortRun();
}

void Setup() {
  fuzz::SetUpHeadless();
  // Frames run back to back.
  Frame_Services().wait = [](int64_t) {};
}

// The start of the game and its first frames, as the runner's main loop runs
// them, until the frame count or the time budget is spent.
void RunFrames() {
  if (!Runner_InitGraphics()) return;
  Variable_AllocGlobalDeclared(10000);
  if (!Runner_PrepareResources()) return;
  // The game ends as a game switch ends it, also when the run stopped early
  // (a fatal error, a headless run's end): the next input starts afresh.
  try {
    Runner_RunStart();
    const auto deadline = std::chrono::steady_clock::now() + kFrameBudget;
    RunnerState& state = Runner_State();
    for (int frame = 0; frame < kFrames && state.runState == 1 && !state.quitReceived; ++frame) {
      if (std::chrono::steady_clock::now() >= deadline) break;
      Runner_Frame();
    }
  } catch (const fuzz::ExitRequested&) {
  }
  World_EndGame();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (Setup(), true);
  (void)ready;
  // Each input is a pass of the runner: services bound and constants made
  // before the file is read, as for every game the runner starts.
  Runner_GlobalInit();
  g_branchChecks = 0;
  VM_Services().everyBranches = BranchBudget;
  LoaderState& loader = Loader_State();
  loader.container = Container(std::vector<uint8_t>(data, data + size));
  loader.gamePath = "fuzz.win";
  try {
    if (loader.container.FramingValid() && Runner_GetHeaderInformation() && RunnerLoadGame_Chunks()) RunFrames();
  } catch (const fuzz::ExitRequested&) {
  }
  Runner_Shutdown();
  Runner_FreeGlobals();
  Error_ResetState();
  Error_State().showDialog = false;
  return 0;
}
