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
#include "core/calls.h"
#include "core/code.h"
#include "core/constants.h"
#include "core/extensions.h"
#include "core/error.h"
#include "core/objects.h"
#include "core/variables.h"
#include "data/buffer_table.h"
#include "debugger/debugger.h"
#include "ds/async.h"
#include "ds/ds.h"
#include "graphics/frame.h"
#include "graphics/graphics_builtins.h"
#include "graphics/primitives.h"
#include "graphics/shader.h"
#include "graphics/surface.h"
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
#include "overlay_sources.h"
#include "platform_constants.h"
#include "runner_state.h"
#include "save_places.h"
#include "startup.h"
#include "view_mouse.h"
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
#include "world/builtins_instance.h"
#include "world/collision.h"
#include "world/commands.h"
#include "world/events.h"
#include "world/global_variables.h"
#include "world/instance.h"
#include "world/instance_variables.h"
#include "world/layers.h"
#include "world/motion_grid.h"
#include "world/object.h"
#include "world/physics_hooks.h"
#include "world/resource_names.h"
#include "world/spatial_index.h"
#include "world/timeline.h"
#include "world/world_gc.h"
#include "world/world_run.h"
#include "world/world_state.h"
#include "vm/vm.h"
#include "graphics/image_draw.h"
#include "graphics/transform.h"
#include "vector/vector.h"
#include "skeleton/skeleton.h"

// Each area has a section of its own; a new area adds its section here, and
// its hooks to the table of hooks at the end.

namespace {

// ---------------------------------------------------------------------------
// Core: error reports, constants, extensions, the object collector
// ---------------------------------------------------------------------------

void BindErrors() {
  ErrorNames& names = Error_Names();
  names.eventDescription = [](int32_t type, int32_t subtype) { return Event_Describe(type, subtype, Object_Name); };
  names.objectName = Object_Name;
  names.timelineName = TimeLine_Name;
  names.endGame = [](bool abort) { World_PendingRoom() = abort ? PENDING_ABORT : PENDING_END_GAME; };
  names.postQuit = [] { Runner_State().quitReceived = true; };
  // The code-error dialog shows over the desktop.
  names.leaveFullScreen = Display_LeaveFullscreen;
}

// Resource names that game code may use where a constant stands: every
// resource kind whose area has a table (scripts are found from the start).
void BindResourceNames() {
  World_RegisterResourceNames();
  Code_Constant_Sources().platformConstants = Platform_AddConstants;
}

void BindCore() {
  BindErrors();
  BindResourceNames();
  // The collector's roots: instances, then data structures; it runs first
  // in every step and does nothing outside object-script games.
  World_InstallGCRoots();
  ObjectGC_Roots().markDataStructures = DS_MarkForCollector;
  Frame_Services().garbageCollect = [] { ObjectGC_Collect(); };
  JS_BindServices();  // what the core asks of the object-script runtime
}

// ---------------------------------------------------------------------------
// World: collisions, time lines, the pending room, builtin variables
// ---------------------------------------------------------------------------

void BindWorld() {
  Collision_BindServices();
  Frame_Services().collisionEvents = HandleCollision;
  GlobalVariableServices& variables = GlobalVariable_Services();
  variables.viewBoundsInvalidate = GR_ViewBounds_Invalidate;
  variables.applicationSurface = [] { return GR_AppSurface().id; };
}

// ---------------------------------------------------------------------------
// Data structures, buffers and asynchronous requests
// ---------------------------------------------------------------------------

void BindAsync() {
  // The new game hears of the pads that are already connected.
  Frame_Services().releaseGameData = [] {
    Runner_ReleaseGameData();
    Gamepad_PostDiscoveredEvents();
  };
}

// ---------------------------------------------------------------------------
// Display: the window, the message pump, the frame on the screen
// ---------------------------------------------------------------------------

void BindDisplay() {
  Window_Hooks() = Display_WindowHooks();
  // display_aa answers with what the device offers.
  InstanceVariable_Sources().displayAA = [] { return int32_t(Display_MultisampleLevels()); };
  Timing_Ports().messagePump = Runner_ProcessMessages;
  // The alternate sync mode paces presents.
  GR_Frame_Services().waitFrame = Display_WaitForVBlank;
  FrameServices& frame = Frame_Services();
  frame.beginGraphicsFrame = [] {
    DebugTiming_BeginFrame();
    return Runner_BeginFrame();
  };
  frame.endGraphicsFrame = [](bool present) {
    // The overlay is drawn over the finished frame, inside its scene.
    if (GR_D3D_InScene()) DebugOverlay_EndFrame();
    Global_State().fpsReal = DebugOverlay_FpsReal();
    Runner_EndFrame(present);
  };
  frame.drawVirtualKeys = Display_DrawVirtualKeys;
}

// ---------------------------------------------------------------------------
// Audio: the per-frame tick, hard stops at game end, the output device; the
// hardware quits at shut-down.
// ---------------------------------------------------------------------------
void BindAudio() {
  // Sounds by name in code: both sound kinds name the container's sounds.
  Code_Constant_Sources().sound = Audio_FindSoundByName;
  Code_Constant_Sources().audio = Audio_FindSoundByName;
  Frame_Services().soundTick = Sound_Tick;
  Frame_Services().gameEnd = [] { Audio_StopAll(true); };
  // A headless run has no one to listen: the null device keeps sound timing.
  if (Runner_Options().headless && AudioOutput_Selected() == AudioOutputKind::System) {
    AudioOutput_Select(AudioOutputKind::Null);
  }
}

// ---------------------------------------------------------------------------
// Platform services: the frame tick, the asynchronous pass's platform share,
// what the platform builtins ask of the runner, extension libraries
// ---------------------------------------------------------------------------

bool RunCallbackScript(int32_t index, int32_t argc, RValue* args) {
  RValue result = RValue_MakeUndefined();
  Error_State().occurred = false;
  Script_Run(index, nullptr, nullptr, argc, &result, args);
  RValue_FreeToUndefined(&result);
  return !Error_State().occurred;
}

void BindPlatformServices() {
  PlatformServices& platform = Platform_Services();
  // Services are bound once per pass of the restart loop.
  static int32_t passes = 0;
  ++passes;
  platform.restarted = [] { return passes > 1; };
  platform.releaseMode = [](bool validating) { Runner_SetReleaseMode(!validating); };
  platform.launchGame = [](const std::string& gamePath, const std::string& saveFolder) {
    RunnerState& state = Runner_State();
    state.switchGame = gamePath;
    state.switchReturn = Loader_State().gamePath;
    state.switchSavePrefix = saveFolder;
  };
  platform.runScript = RunCallbackScript;
  platform.raiseAsyncEvent = [](int32_t subtype) { Async_PerformEventForAll(subtype, -1); };
  InstanceVariable_Sources().iapData = IAP_DataMapId;
  Platform_OfferLibraryCallbacks();
  FrameServices& frame = Frame_Services();
  frame.platformTick = Platform_FrameTick;
  frame.asyncRequests = [] {
    Dialog_Poll();  // the dialog on screen answers first
    Platform_ProcessAsync();
    // The queue's results become "Other" events whose async_load is their map.
    Async_ProcessRequests(Async_PerformEvent);
  };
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
  // draw_highscore: the current font, colour and alignment, default line
  // separation, no wrapping.
  HighScore_TextHooks().draw = [](float x, float y, const char* text) { Text_Draw(x, y, text, -1, -1); };
  HighScore_TextHooks().width = [](const char* text) { return float(Text_Width(text, -1)); };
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

// Bound again by each pass of the restart loop; the report still goes only
// once in the process's life.
void BindUsageReport() {
  Frame_Services().usageReport = Runner_UsagePing;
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
// textures for the texture builtins; font names as constants
// ---------------------------------------------------------------------------

void BindText() {
  Graphics_WorldSource().fontTexture = Font_TextureHandle;
  Code_Constant_Sources().font = Font_Find;
}

// ---------------------------------------------------------------------------
// Scene: the room drawn each frame; the rooms' cameras, the layers' particle
// systems and what the drawing builtins read of instances, rooms and paths
// (scene/scene_binding.cpp)
// ---------------------------------------------------------------------------

void BindScene() {
  Scene_BindServices();
  Frame_Services().drawRoom = GR_Room_Draw;
  Code_Constant_Sources().background = Background_Find;
}

// ---------------------------------------------------------------------------
// Surfaces and shaders: buffers move surface pixels through the device's
// read-back (graphics/buffer_surfaces.cpp); shader names; the snapshot
// ---------------------------------------------------------------------------

void BindSurfaces() {
  // Shaders by name in code.
  Code_Constant_Sources().shader = Shader_FindByName;
  // The run command of action_snapshot saves the whole window.
  Command_Services().saveScreen = GR_Screen_Save;
  GR_BindBufferSurfaces();
}

// ---------------------------------------------------------------------------
// Input: keyboard, mouse and joysticks
// ---------------------------------------------------------------------------
void BindInput() {
  IO_AttachWindow();
  IO_BindServices();  // the world's input variables; errors clear the input
  FrameServices& frame = Frame_Services();
  // The frame's copy of the pointer contacts is taken as the frame starts.
  frame.inputUpdate = [] {
    IO_CopyPointerContacts();
    IO_Update();
  };
  frame.keyboardEvents = IO_DispatchKeyboardEvents;
  frame.joystickEvents = [] {
    if (!Runner_Options().noDirectInput) IO_DispatchJoystickEvents();
  };
  frame.mouseEvents = IO_DispatchMouseEvents;

  InputServices& input = Input_Services();
  input.mouseToRoom = Display_WindowToRoom;
  // Pads are read while the game's window has the focus (or there is none).
  input.windowActive = [] { return !Window_Exists() || Window_State().focus; };
  input.viewAtPoint = Display_ViewAtPoint;
  input.windowToRoomInView = Display_WindowToRoomInView;
}

// ---------------------------------------------------------------------------
// Interpreter: code entries with bytecode run on it; the error report and the
// variable names ask it for the running code
// ---------------------------------------------------------------------------
void BindInterpreter() {
  VM_Install();
  // Object-script code without a locals entry names its locals through the
  // script whose code it shares.
  Code_Variable_Hooks().scriptNameForCode = Script_NameForCode;
  VM_Services().everyBranches = Runner_ProcessMessages;
  VM_TraceScripts() = Runner_Options().trace;  // "-trace" or the "Trace" key
}

// ---------------------------------------------------------------------------
// Networking: the poll after the begin-step events (the store's callbacks
// right after it), the socket dump of "-networkdebug", every socket closed
// at shut-down
// ---------------------------------------------------------------------------
void BindNetworking() {
  Frame_Services().networkPoll = Network_Poll;
  Frame_Services().steamCallbacks = Steam_Update;
  Network_Services().raiseEvent = [](int32_t map) { Async_PerformEvent(ASYNC_NETWORKING, map); };
  Network_SetDebugDump(Runner_Options().networkDebug);
  Process_RemoveShutdownHook(Network_Shutdown);  // bound again by each pass
  Process_AddShutdownHook(Network_Shutdown);
}

// ---------------------------------------------------------------------------
// Remote debugger: its server from the command line ("-debugger",
// "-debuggeraddress", "-debuggertoken" or VESK_DEBUGGER_TOKEN), served at the
// end of each frame; while it holds the game the frame stands still
// ---------------------------------------------------------------------------
void BindDebugger() {
  DebuggerServices& services = Debugger_Services();
  services.gameEnding = [] { return Runner_State().runState != 1; };
  services.lastFrameTime = Runner_DeltaTime;
  services.quitReceived = [] { return Runner_State().quitReceived; };
  services.debugSideFile = [](const uint8_t** data, size_t* size) {
    const Container& side = Loader_State().debugSide.data;
    *data = side.Base();
    *size = side.Size();
  };
  // The display flag is the frame loop's pacing: a debugger that clears it
  // has the game run as fast as it can (while it profiles, say).
  services.setDisplayFlag = Runner_SetFramePacing;
  Debug_BindServices();  // what the areas below it ask of the debugger
  // Game-flow tags, unless the header suppresses them.
  Command_Services().debugTag = [](int32_t kind, const char* text) {
    if (Runner_Config().header.tagSuppression == 0) Debug_AddTag(kind, text);
  };
  Frame_Services().debuggerUpdate = Debug_Update;
  Frame_Services().debuggerHolds = Debug_HoldsGame;
  Debug_Init(Runner_DebuggerOptions());
}

// ---------------------------------------------------------------------------
// Particles: the frame's particle pass, the effects cleared as a room is
// entered (their layers and room come from the scene)
// ---------------------------------------------------------------------------
void BindParticles() {
  Frame_Services().particles = ParticleSystem_UpdateAll;
  World_RoomHooks().entering = Effect_Clear;
}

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
  InstanceVariable_Sources().eventData = EventDataMap;
}

// ---------------------------------------------------------------------------
// Saved games: the game builtins save and load through the save module; a
// queued load is restored first in the next step; what the frame and the
// actions keep goes with the save
// ---------------------------------------------------------------------------

void BindSavedGames() {
  SavedGameHooks& hooks = World_SavedGameHooks();
  hooks.saveFile = GameSave_ToFile;
  hooks.loadFile = GameLoad_FromFile;
  hooks.saveBuffer = GameSave_ToBuffer;
  hooks.loadBuffer = GameLoad_Queue;
  Frame_Services().queuedLoads = [] { GameLoad_ProcessQueued(); };
  GameSaveServices& services = GameSave_Services();
  services.stepCount = Runner_StepCount;
  services.setStepCount = Runner_SetStepCount;
  services.drawEvents = Runner_DrawEvents;
  services.setDrawEvents = Runner_SetDrawEvents;
}

// ---------------------------------------------------------------------------
// Actions: action_sleep's redraw shows the room as the frame would
// ---------------------------------------------------------------------------
void BindActions() {
  Action_Services().redraw = [] {
    const FrameServices& frame = Frame_Services();
    if (frame.drawRoom != nullptr) frame.drawRoom();
    if (frame.endGraphicsFrame != nullptr) frame.endGraphicsFrame(true);
    if (frame.beginGraphicsFrame != nullptr) frame.beginGraphicsFrame();
  };
}

}  // namespace

void Runner_BindServices() {
  BindCore();
  BindWorld();
  BindAsync();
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
  Runner_BindOverlaySources();
  BindUsageReport();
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
