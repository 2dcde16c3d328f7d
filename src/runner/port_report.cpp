// The start-up report of the areas' ports: every port of every area's list.
#include <cstdio>
#include <string>
#include <vector>

#include "core/program.h"
#include "core/diagnostics.h"
#include "data/buffer.h"
#include "debugger/debugger.h"
#include "ds/async.h"
#include "graphics/pipeline.h"
#include "graphics/draw.h"
#include "graphics/texture.h"
#include "net/net.h"
#include "particles/particles.h"
#include "platform/process.h"
#include "platform/timing.h"
#include "platform/window.h"
#include "loader.h"
#include "wiring.h"
#include "savegame/savegame.h"
#include "services/debug_overlay.h"
#include "services/dialogs.h"
#include "services/highscore.h"
#include "services/profiler.h"
#include "services/services.h"
#include "services/usage_report.h"
#include "vm/debugger.h"
#include "vm/vm.h"
#include "world/instance.h"
#include "world/room.h"
#include "world/world_run.h"

namespace {

template <typename List>
void Append(std::vector<PortStatus>& ports, const List& list) {
  ports.insert(ports.end(), list.begin(), list.end());
}

}  // namespace

std::vector<PortStatus> Runner_Ports() {
  std::vector<PortStatus> ports;
  // Core.
  Append(ports, VESK_PORTS_STATUS(ERROR_PORTS, "error", Error_Names()));
  Append(ports, VESK_PORTS_STATUS(OBJECT_SCRIPT_PORTS, "objectScript", ObjectScript_Hooks()));
  Append(ports, VESK_PORTS_STATUS(COLLECTOR_PORTS, "collector", ObjectGC_Roots()));
  Append(ports, VESK_PORTS_STATUS(CODE_VARIABLE_PORTS, "variables", Code_Variable_Hooks()));
  Append(ports, VESK_PORTS_STATUS(SCRIPT_PREPARE_PORTS, "scripts", Script_PrepareHooks()));
  Append(ports, VESK_PORTS_STATUS(CODE_INTERPRETER_PORTS, "interpreter", Code_Interpreter()));
  // The platform layer: the window's and the timed wait's.
  Append(ports, VESK_PORTS_STATUS(WINDOW_PORTS, "window", Window_Hooks()));
  Append(ports, VESK_PORTS_STATUS(WINDOW_INPUT_PORTS, "windowInput", Window_Input()));
  Append(ports, VESK_PORTS_STATUS(TIMING_PORTS, "timing", Timing_Ports()));
  // World.
  Append(ports, VESK_PORTS_STATUS(GLOBAL_VARIABLE_PORTS, "globalVariables", GlobalVariable_Services()));
  Append(ports, VESK_PORTS_STATUS(ROOM_PORTS, "rooms", Room_Services()));
  Append(ports, VESK_PORTS_STATUS(WORLD_ROOM_PORTS, "world", World_RoomHooks()));
  Append(ports, VESK_PORTS_STATUS(COMMAND_PORTS, "commands", Command_Services()));
  Append(ports, VESK_PORTS_STATUS(MOTION_GRID_PORTS, "motionGrid", MPGrid_Services()));
  Append(ports, VESK_PORTS_STATUS(WORLD_PHYSICS_PORTS, "physics", World_PhysicsHooks()));
  Append(ports, VESK_PORTS_STATUS(WORLD_SKELETON_PORTS, "skeletons", World_SkeletonHooks()));
  // Buffers and the queue of asynchronous results, the network, drawing, particles.
  Append(ports, VESK_PORTS_STATUS(GRAPHICS_WORLD_PORTS, "graphics", Graphics_WorldSource()));
  // The interpreter's debugger, the remote debugger.
  Append(ports, VESK_PORTS_STATUS(VM_PORTS, "vm", VM_Services()));
  Append(ports, VESK_PORTS_STATUS(VM_DEBUGGER_PORTS, "vmDebugger", VM_DebuggerHooks()));
  Append(ports, VESK_PORTS_STATUS(DEBUGGER_PORTS, "debugger", Debugger_Services()));
  // Services, saved games, the store.
  Append(ports, VESK_PORTS_STATUS(DIALOG_PORTS, "dialogs", Dialog_Services()));
  // Builtin variables that a group reserves for the area owning them.
  for (const char* name : BuiltinVariable_Unprovided()) ports.push_back({"builtinVariables", name, nullptr, false});
  return ports;
}

std::vector<std::string> Runner_UnboundHooks() {
  std::vector<std::string> unbound;
  for (const PortStatus& port : Runner_Ports()) {
    if (port.bound) continue;
    std::string line = port.area != nullptr ? std::string(port.area) + "." + port.name : port.name;
    if (port.planned != nullptr) line += std::string(" (planned: ") + port.planned + ")";
    unbound.push_back(line);
  }
  return unbound;
}

void Runner_ReportUnboundHooks() {
  const std::vector<std::string> unbound = Runner_UnboundHooks();
  DebugConsole()->Output("Unbound hooks: %d\n", int(unbound.size()));
  for (const std::string& line : unbound) DebugConsole()->Output("\t%s\n", line.c_str());
#ifndef NDEBUG
  // A port that no one binds and no planned area will is a wiring mistake:
  // debug builds (every test run among them) stop here rather than run a
  // game that silently skips it.
  for (const std::string& line : unbound) {
    if (line.find(" (planned: ") != std::string::npos) continue;
    std::fprintf(stderr, "The runner's wiring leaves %s unbound\n", line.c_str());
    Process_Exit(1);
  }
#endif
}
