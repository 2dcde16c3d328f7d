#include "wiring.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "actions/actions.h"
#include "assets/background.h"
#include "assets/sprite.h"
#include "audio/audio.h"
#include "core/builtins.h"
#include "core/program.h"
#include "core/diagnostics.h"
#include "data/buffer_table.h"
#include "debugger/debugger.h"
#include "ds/async.h"
#include "ds/ds.h"
#include "graphics/pipeline.h"
#include "graphics/draw.h"
#include "graphics/texture.h"
#include "input/input.h"
#include "net/net.h"
#include "physics/physics.h"
#include "objscript/objscript.h"
#include "particles/particles.h"
#include "platform/process.h"
#include "platform/timing.h"
#include "platform/window.h"
#include "builtins_display.h"
#include "command_line.h"
#include "display.h"
#include "game_header.h"
#include "frame.h"
#include "loader.h"
#include "runner_state.h"
#include "save_places.h"
#include "startup.h"
#include "scene/scene.h"
#include "stdlib/builtins_misc.h"
#include "services/debug_overlay.h"
#include "savegame/savegame.h"
#include "services/dialogs.h"
#include "services/highscore.h"
#include "services/profiler.h"
#include "services/usage_report.h"
#include "services/services.h"
#include "steam/steam.h"
#include "text/font.h"
#include "text/text.h"
#include "world/instance.h"
#include "world/movement.h"
#include "world/events.h"
#include "world/room.h"
#include "world/world_run.h"
#include "vm/vm.h"
#include "vector/vector.h"
#include "skeleton/skeleton.h"

// Each area has a section of its own; a new area adds its section here, and
// its hooks to the table of hooks at the end.

namespace {

// A read-only builtin variable reading `Value()`, for the variables that the
// world's groups reserve for the runner's areas.
template <auto Value>
bool ReadOnly(CInstance*, int32_t, RValue* result) {
  RValue_AssignReal(result, double(Value()));
  return true;
}

// ---------------------------------------------------------------------------
// Core: error reports, extensions, the object collector
// ---------------------------------------------------------------------------

void BindErrors() {
  ErrorNames& names = Error_Names();
  names.eventDescription = [](int32_t type, int32_t subtype) { return Event_Describe(type, subtype, Object_Name); };
  names.objectName = Object_Name;
  names.timelineName = TimeLine_Name;
  names.endGame = [](bool abort) { World_PendingRoom() = abort ? PENDING_ABORT : PENDING_END_GAME; };
  // The code-error dialog shows over the desktop.
  names.leaveFullScreen = Display_LeaveFullscreen;
}

void BindCore() {
  BindErrors();
  // The collector's roots: instances, then data structures; it runs first
  // in every step and does nothing outside object-script games.
  World_InstallGCRoots();
  ObjectGC_Roots().markDataStructures = DS_MarkForCollector;
  JS_BindServices();  // what the core asks of the object-script runtime
}

// ---------------------------------------------------------------------------
// World: collisions, time lines, the pending room, builtin variables
// ---------------------------------------------------------------------------

void BindWorld() {
  GlobalVariable_Services().viewBoundsInvalidate = GR_ViewBounds_Invalidate;
  // A negative id while there is no application surface.
  BuiltinVariable_Provide("application_surface", ReadOnly<[] { return GR_AppSurface().id; }>, nullptr);
}

// ---------------------------------------------------------------------------
// Display: the window, the message pump, the frame on the screen
// ---------------------------------------------------------------------------

void BindDisplay() {
  Window_Hooks() = Display_WindowHooks();
  // display_aa answers with what the device offers.
  BuiltinVariable_Provide("display_aa", ReadOnly<Display_MultisampleLevels>, nullptr);
  Timing_Ports().messagePump = Runner_ProcessMessages;
}

// ---------------------------------------------------------------------------
// Audio: the per-frame tick, hard stops at game end, the output device; the
// hardware quits at shut-down.
// ---------------------------------------------------------------------------
void BindAudio() {
  // A headless run has no one to listen: the null device keeps sound timing.
  if (Runner_Options().headless && AudioOutput_Selected() == AudioOutputKind::System) {
    AudioOutput_Select(AudioOutputKind::Null);
  }
}

// ---------------------------------------------------------------------------
// Platform services: what the platform builtins ask of the runner, extension
// libraries
// ---------------------------------------------------------------------------

void BindPlatformServices() {
  BuiltinVariable_Provide("iap_data", ReadOnly<IAP_DataMapId>, nullptr);
  Platform_OfferLibraryCallbacks();
}

// ---------------------------------------------------------------------------
// Dialogs and the high-score table: titled with the window caption, shown
// over the desktop; the table is cleared at set-up, read once the save area
// is known and written back at shut-down
// ---------------------------------------------------------------------------

void BindDialogs() {
  DialogServices& dialogs = Dialog_Services();
  dialogs.caption = Display_WindowCaption;
  dialogs.leaveFullscreen = Display_LeaveFullscreen;
  HighScore_Init();
}

// ---------------------------------------------------------------------------
// The profiler: names of builtins and scripts for its report, the save area
// for a bare "-profiledump" name, the call bridges' markers; started once the
// save area is known
// ---------------------------------------------------------------------------

void BindProfiler() {
  // Builtins called through the bridge and compiled scripts are measured too.
  CallProfile_Bind({Profiler_Begin, Profiler_End});
}

void StartProfiler() {
  const RunnerOptions& options = Runner_Options();
  const char* path = options.profileDumpFile.empty() ? nullptr : options.profileDumpFile.c_str();
  Profiler_Init(path, path != nullptr ? options.profileFrames : 0, Runner_Config().header.secondGeneration);
}

// ---------------------------------------------------------------------------
// Graphics: what the drawing builtins read of instances; what the world draws
// ---------------------------------------------------------------------------

void BindGraphics() {
  Graphics_WorldSource().imageIndex = [](CInstance* self) { return self->image_index; };
  MPGrid_Services().drawRectangle = [](float x1, float y1, float x2, float y2, uint32_t colour) {
    GR_Draw_RectangleColour(x1, y1, x2, y2, colour, colour, colour, colour, false);
  };
}

// ---------------------------------------------------------------------------
// Text and fonts: whether "#" breaks lines (first-generation games); font
// textures for the texture builtins
// ---------------------------------------------------------------------------

void BindText() { Graphics_WorldSource().fontTexture = Font_TextureHandle; }

// ---------------------------------------------------------------------------
// Scene: the room drawn each frame; the rooms' cameras, the layers' particle
// systems and what the drawing builtins read of instances, rooms and paths
// (scene/scene_binding.cpp)
// ---------------------------------------------------------------------------

void BindScene() { Scene_BindServices(); }

// ---------------------------------------------------------------------------
// Surfaces: the snapshot
// ---------------------------------------------------------------------------

void BindSurfaces() {
  // The run command of action_snapshot saves the whole window.
  Command_Services().saveScreen = GR_Screen_Save;
}

// ---------------------------------------------------------------------------
// Input: keyboard, mouse and joysticks
// ---------------------------------------------------------------------------
void BindInput() {
  IO_AttachWindow();
  IO_BindServices();  // the input variables; errors clear the input
}

// ---------------------------------------------------------------------------
// Interpreter: code entries with bytecode run on it; the error report and the
// variable names ask it for the running code
// ---------------------------------------------------------------------------
void BindInterpreter() {
  VM_Install();
  VM_Services().everyBranches = Runner_ProcessMessages;
  VM_TraceScripts() = Runner_Options().trace;  // "-trace" or the "Trace" key
}

// ---------------------------------------------------------------------------
// Networking: the socket dump of "-networkdebug", every socket closed at
// shut-down
// ---------------------------------------------------------------------------
void BindNetworking() {
  Network_SetDebugDump(Runner_Options().networkDebug);
  Process_RemoveShutdownHook(Network_Shutdown);  // bound again by each pass
  Process_AddShutdownHook(Network_Shutdown);
}

// ---------------------------------------------------------------------------
// Remote debugger: its server from the command line ("-debugger",
// "-debuggeraddress", "-debuggertoken" or VESK_DEBUGGER_TOKEN)
// ---------------------------------------------------------------------------
void BindDebugger() {
  DebuggerServices& services = Debugger_Services();
  services.gameEnding = [] { return Runner_State().runState != 1; };
  services.quitReceived = [] { return Runner_State().quitReceived; };
  Debug_BindServices();  // what the areas below it ask of the debugger
  // Game-flow tags, unless the header suppresses them.
  Command_Services().debugTag = [](int32_t kind, const char* text) {
    if (Runner_Config().header.tagSuppression == 0) Debug_AddTag(kind, text);
  };
  Debug_Init(Runner_DebuggerOptions());
}

// ---------------------------------------------------------------------------
// Particles: the effects cleared as a room is entered (their layers and room
// come from the scene)
// ---------------------------------------------------------------------------
void BindParticles() { World_RoomHooks().entering = Effect_Clear; }

// ---------------------------------------------------------------------------
// Sprite kinds: vector and skeleton sprites read from the sprite chunk and
// drawn by their areas; skeleton frames follow the game's frame rate, and
// event_data holds the animation event's map while one is delivered
// ---------------------------------------------------------------------------

const GR_SpriteKindDrawer kVectorDrawer{Vector_Draw, Vector_DrawTiled, Vector_DrawShapeItem, Vector_ShapeCollision};
const GR_SpriteKindDrawer kSkeletonDrawer{Skeleton_DrawSprite, nullptr, nullptr, nullptr};

int32_t EventDataMap() {
  const int32_t skeleton = Skeleton_EventData();
  return skeleton >= 0 ? skeleton : Gesture_EventData();
}

void BindSpriteKinds() {
  Sprite_SetKindReader(SPRITE_KIND_VECTOR, Vector_LoadFromChunk);
  GR_Sprite_SetKindDrawer(SPRITE_KIND_VECTOR, &kVectorDrawer);
  Sprite_SetKindReader(SPRITE_KIND_SKELETON, Skeleton_LoadFromChunk);
  GR_Sprite_SetKindDrawer(SPRITE_KIND_SKELETON, &kSkeletonDrawer);
  Skeleton_BindWorldHooks();
  BuiltinVariable_Provide("event_data", ReadOnly<EventDataMap>, nullptr);
}

// ---------------------------------------------------------------------------
// Saved games: a queued load is restored first in the next step
// ---------------------------------------------------------------------------

void BindSavedGames() {}

// ---------------------------------------------------------------------------
// Actions: action_sleep's redraw shows the room as the frame would
// ---------------------------------------------------------------------------
void BindActions() {
  Action_Services().redraw = [] {
    GR_Room_Draw();
    Runner_EndGraphicsFrame(true);
    Runner_BeginGraphicsFrame();
  };
}

}  // namespace

void Runner_BindServices() {
  BindCore();
  BindWorld();
  BindDisplay();
  BindGraphics();
  BindScene();
  BindText();
  BindSurfaces();
  BindAudio();
  BindInput();
  BindNetworking();
  BindInterpreter();
  BindDebugger();
  Physics_BindServices();  // rooms' worlds, bodies, the motion pass's step, the physics variables
  BindPlatformServices();
  BindParticles();
  BindDialogs();
  DebugOverlay_Reset();  // the overlay's markers and frame statistics start again
  BindProfiler();
  BindSpriteKinds();
  BindSavedGames();
  BindActions();
}

void Runner_BindGameServices() {
  ObjectScript_SetEnabled(Runner_Config().header.objectScript);
  DLL_SetCallsBlocked(Runner_Options().blockExtensionCalls);
  Runner_SetSavePlaces();
  Platform_LoadAchievementCache();
  HighScore_Load();
  StartProfiler();
  DebugOverlay_Flags() = uint32_t(Runner_Options().debugFlags);  // "-debug", "-audiodebug", "Debug"
}
