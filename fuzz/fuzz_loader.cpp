// Fuzzes the game-file loader: the header pre-pass and the full pass over
// arbitrary bytes. Every input must be read or refused without a crash, a
// leak or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/console.h"
#include "core/error.h"
#include "platform/process.h"
#include "runner/command_line.h"
#include "runner/loader.h"
#include "runner/process_entry.h"
#include "runner/runner_state.h"

namespace {

struct ExitRequested {};

void Setup() {
  Runner_Options().headless = true;
  Console_Settings().headless = true;
  Error_State().showDialog = false;
  Process_SetExitHandler([](int) { throw ExitRequested{}; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (Setup(), true);
  (void)ready;
  LoaderState& loader = Loader_State();
  loader.container = Container(std::vector<uint8_t>(data, data + size));
  loader.gamePath = "fuzz.win";
  try {
    if (loader.container.FramingValid() && Runner_GetHeaderInformation()) RunnerLoadGame_Chunks();
  } catch (const ExitRequested&) {
  }
  Runner_Shutdown();
  Runner_FreeGlobals();
  Error_ResetState();
  Error_State().showDialog = false;
  return 0;
}
