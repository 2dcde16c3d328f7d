#include "runner/process_entry.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "core/builtins.h"
#include "core/program.h"
#include "core/diagnostics.h"
#include "core/game_api.h"
#include "input/input.h"
#include "particles/particles.h"
#include "platform/process.h"
#include "platform/termination.h"
#include "platform/timing.h"
#include "at_files.h"
#include "command_line.h"
#include "crash_report.h"
#include "display.h"
#include "embedded_container.h"
#include "frame.h"
#include "game_header.h"
#include "platform_constants.h"
#include "loader.h"
#include "runner_state.h"
#include "startup.h"
#include "wiring.h"
#include "services/services.h"
#include "world/events.h"
#include "world/room.h"
#include "world/instance.h"
#include "world/world_run.h"

namespace {

// Console output follows the options of this pass.
void ApplyConsoleOptions() {
  const RunnerOptions& options = Runner_Options();
  ConsoleSettings& settings = Console_Settings();
  settings.headless = options.headless;
  settings.outputFile = options.outputFile;
  settings.debugOutputFile = options.debugOutputFile;
  Console_EnableDebugOutput(!options.debugOutputFile.empty());
  Error_State().showDialog = !options.noErrors && !options.headless;
  Code_SetExecutionDisabled(!options.codeExecution);
  ObjectBase_SetTracing(options.vmTrace);
  if (options.sleepMarginSet) Timing_SetSleepMargin(options.sleepMargin);
}

std::string AbsolutePath(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

}  // namespace

bool Runner_GlobalInit() {
  Timing_Init();
  // The groups of builtin variables first: the areas' binders provide the
  // variables the groups reserve for them.
  InstanceVariables_Register();
  GlobalVariables_Register();
  Runner_BindServices();
  Runner_ReportUnboundHooks();
  // Add the built-in constants (before the game file is read).
  Code_Constant_Clear();
  Runner_AddConstants(Runner_Config().header.secondGeneration, Runner_Config().header.steam || Runner_Options().steam);
  Instance_StepCounter() = 0;
  // Particle systems and types of an earlier pass of the restart loop go.
  Particle_Reset();
  GlobalVariables_Init();
  const std::string& exe = Runner_GetExecutablePath();
  Global_State().programDirectory = exe.substr(0, exe.find_last_of('/') + 1);
  return true;
}

bool Runner_BuildRestartCommandLine() {
  RunnerState& state = Runner_State();
  GameSwitchRequest& request = Platform_GameSwitch();
  if (!request.gamePath.empty()) {
    std::string line = "-game \"" + request.gamePath + "\"";
    if (!request.returnPath.empty()) {
      line += " -exit \"" + request.returnPath + "\"";
      std::printf("%s\n", line.c_str());
    }
    state.commandLine = line;
    state.launchedBySwitch = true;
    state.restart = true;
    state.savePrefix = request.saveFolder;
    request = GameSwitchRequest{};
    return true;
  }
  RunnerOptions& options = Runner_Options();
  if (!options.exitGame.empty()) {
    state.commandLine = "-game \"" + options.exitGame + "\"";
    state.launchedBySwitch = false;
    state.restart = true;
    options.exitGame.clear();
    state.savePrefix.clear();
    return true;
  }
  return false;
}

void Runner_FreeGlobals() {
  RunnerState& state = Runner_State();
  state.gameDirectory.clear();
  state.runState = 0;
  state.quitReceived = false;
  World_PendingRoom() = PENDING_NONE;
  Variable_FreeGlobalObject();
  Runner_Config() = RunnerConfig{};
}

void Runner_Pass() {
  RunnerState& state = Runner_State();
  state.restart = false;
  ++state.passes;
  // "data.win" beside the executable, unless the command line names a game.
  const std::string& exe = Runner_GetExecutablePath();
  const std::string beside = exe.substr(0, exe.find_last_of('/') + 1) + "data.win";
  if (access(beside.c_str(), R_OK) == 0) Runner_Options().gamePath = beside;
  Runner_ParseCommandLine(state.commandLine.c_str());
  ApplyConsoleOptions();
  RunnerOptions& options = Runner_Options();
  if (options.headless) CrashReport_Install();
  Termination_Watch();
  if (!options.gamePath.empty()) options.gamePath = AbsolutePath(options.gamePath);

  Runner_GlobalInit();
  // An exit in the middle of the pass (a fatal error, the end of a headless
  // run) still releases everything in order.
  Process_AddShutdownHook(Runner_Shutdown);
  if (Runner_StartUp()) {
    // Each frame, then the window's pending messages.
    while (state.runState == 1 && !state.quitReceived) {
      Runner_Frame();
      Runner_ProcessMessages();
    }
    Runner_EndGame();
  } else if (!state.launchedBySwitch) {
    // A game that cannot be loaded or prepared ends the process with code 1.
    Process_Exit(1);
  }
  Process_RemoveShutdownHook(Runner_Shutdown);
  Runner_Shutdown();
  Runner_BuildRestartCommandLine();
  Runner_FreeGlobals();
}

int Runner_Main(int argc, const char* const* argv) {
  Timing_MarkMainThread();
  RunnerState& state = Runner_State();
  state.commandLine = Runner_JoinArguments(argc, argv);
  unpack_at_named_files(".");
  CompiledGame_Install(GameUnits_Info());
  // A game carried inside the executable comes before "-game" and data.win.
  EmbeddedContainer_Attach(CompiledGame_Info(), Runner_GetExecutablePath());
  do {
    Runner_Pass();
  } while (state.restart);
  return 0;
}
