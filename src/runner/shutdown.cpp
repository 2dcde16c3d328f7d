// The areas' release at shut-down, in the fixed order, and what a game
// restart releases between the old game and the new; areas not built yet
// have no step.
#include "actions/actions.h"
#include "audio/audio.h"
#include "core/builtins.h"
#include "core/program.h"
#include "data/buffer_table.h"
#include "data/save_path.h"
#include "debugger/debugger.h"
#include "ds/ds.h"
#include "files/files.h"
#include "input/input.h"
#include "objscript/objscript.h"
#include "particles/particles.h"
#include "physics/physics.h"
#include "display.h"
#include "loader.h"
#include "wiring.h"
#include "savegame/savegame.h"
#include "scene/camera.h"
#include "services/debug_overlay.h"
#include "services/dialogs.h"
#include "services/extensions.h"
#include "services/highscore.h"
#include "services/profiler.h"
#include "services/services.h"
#include "steam/steam.h"
#include "text/font.h"
#include "text/text.h"
#include "vm/vm.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/movement.h"
#include "world/room.h"
#include "world/world_run.h"

namespace {

// The global object goes first, through its own release (it is in the object
// table too, and an object released twice would enter the free pool twice).
void FreeObjects() {
  Variable_FreeGlobalObject();
  ObjectTable_FreeAll();
  ZRObjectBase_FreePool();
}

void FreeDataStructuresAndBuffers() {
  DS_FreeAll();
  Buffer_FreeAll();
}

const struct {
  const char* label;
  void (*release)();
} kShutdownSteps[] = {
    {"remote debugger", Debug_Shutdown},  // before the code its breakpoints patch
    {"profiler", Profiler_Shutdown},      // its last report still names scripts and builtins
    {"frame rate statistics", DebugOverlay_PrintFpsStats},
    {"platform services", Platform_Shutdown},
    {"steam", Steam_Shutdown},
    {"extension finalisation", [] { Extension_RunFinalFunctions(); }},
    {"extensions", DLL_FreeAll},
    // The cameras' scratch instance, while the object-script runtime that may
    // have given it properties still stands.
    {"cameras", [] { Camera_Manager().Reset(); }},
    {"object-script runtime", JS_Runtime_Shutdown},
    {"object-script objects", FreeObjects},
    {"data structures and buffers", FreeDataStructuresAndBuffers},
    {"object-script mode", [] { ObjectScript_SetEnabled(false); }},
    {"constants", Code_Constant_Clear},
    {"builtins", Builtin_Free},
    {"motion grids", MPGrid_FreeAll},
    {"queued saved game", GameLoad_Reset},
    {"rooms", Room_FreeAll},
    {"physics fixtures and joints", Physics_FreeAll},
    {"instances", Instance_DeleteAll},
    {"carried instances", World_FreeCarried},
    {"event object lists", ObjectLists_Free},
    {"objects", Object_FreeAll},
    {"scripts", Script_Free},
    {"builtin variables", BuiltinVariable_Reset},
    {"open files", File_ShutDown},
    {"time lines", TimeLine_FreeAll},
    {"code", Code_FreeTable},
    {"bytecode", Bytecode_Reset},
    {"paths", Path_FreeAll},
    {"sounds", Sound_Quit},
    {"game data", LoadGameData_Free},
    {"input", IO_Shutdown},
    {"high-score table", HighScore_Save},
    {"dialog queue", Dialog_ResetQueue},
    {"save places", [] { LoadSave_Places() = SavePathPlaces{}; }},
    {"text and fonts",
     [] {
       Text_Shutdown();
       Font_Shutdown();
     }},
    {"particles", Particle_Shutdown},
    {"graphics and window", Runner_ShutdownDisplay},
};

}  // namespace

void Runner_Shutdown() {
  for (const auto& step : kShutdownSteps) step.release();
}

void Runner_ReleaseGameData() {
  FreeDataStructuresAndBuffers();
  MPGrid_FreeAll();
}
