#include "frame.h"

#include <cstdio>
#include <vector>

#include "audio/audio.h"
#include "core/value.h"
#include "core/program.h"
#include "debugger/debugger.h"
#include "ds/async.h"
#include "graphics/pipeline.h"
#include "input/input.h"
#include "net/net.h"
#include "particles/particles.h"
#include "platform/frame_timer.h"
#include "platform/process.h"
#include "platform/timing.h"
#include "platform/window.h"
#include "command_line.h"
#include "display.h"
#include "game_header.h"
#include "loader.h"
#include "runner_state.h"
#include "wiring.h"
#include "savegame/savegame.h"
#include "scene/scene.h"
#include "services/debug_overlay.h"
#include "services/dialogs.h"
#include "services/profiler.h"
#include "services/services.h"
#include "services/usage_report.h"
#include "steam/steam.h"
#include "text/text.h"
#include "world/events.h"
#include "world/room.h"
#include "world/movement.h"
#include "world/world_run.h"

namespace {

FrameServices g_services;
uint64_t g_lastFrameStart = 0;
uint64_t g_previousStep = 0;
int64_t g_deltaTime = 0;
int64_t g_lastWait = 0;
uint64_t g_secondStart = 0;
int32_t g_framesThisSecond = 0;
int64_t& g_stepCount = World_StepCount();
bool& g_drawEvents = World_DrawEvents();

uint64_t Now() { return g_services.now != nullptr ? g_services.now() : Timing_Time(); }

int32_t& Pending() { return World_PendingRoom(); }

// Applies the deferred changes, then tells whether the step must stop.
bool Check() {
  World_ApplyDeferred();
  return Pending() != PENDING_NONE;
}

// Most frames destroy nothing: the count of marked instances spares the
// walk of the room.
void RemoveMarked() {
  CRoom* room = Room_Current();
  if (room != nullptr && Instance_MarkedCount() > 0) room->RemoveMarkedInstances();
}

// The frame's rate: second-generation games run at the main frame timer's
// rate (ticking it), others at the room's speed, raised to 1 when below.
int32_t FrameRate(bool tick) {
  if (Game_Settings().secondGeneration) {
    FrameTimer& timer = FrameTimer_Main();
    if (tick) FrameTimer_Tick(timer);
    if (timer.target <= 0) return 60;
    // A rate below one frame a second still paces at one.
    const double fps = FrameTimer_GetFPS(timer);
    return fps < 1 ? 1 : fps > 1000000 ? 1000000 : int32_t(fps);
  }
  CRoom* room = Room_Current();
  if (room == nullptr) return 60;
  if (room->speed <= 0) room->speed = 1;
  return room->speed;
}

// A runner phase measured by the profiler while it samples, to the end of
// the scope.
struct ProfiledPhase {
  explicit ProfiledPhase(int32_t phase) : active(Profiler_Sampling()) {
    if (active) Profiler_Begin(PROFILE_PHASE, phase);
  }
  ~ProfiledPhase() {
    if (active) Profiler_End();
  }
  ProfiledPhase(const ProfiledPhase&) = delete;
  ProfiledPhase& operator=(const ProfiledPhase&) = delete;
  bool active;
};

// The step as the profiler sees it, however the step ends.
struct ProfiledStep {
  ProfiledStep() : active(Profiler_Sampling()) {
    if (active) Profiler_BeginStep();
  }
  ~ProfiledStep() {
    if (active) Profiler_EndStep();
  }
  ProfiledStep(const ProfiledStep&) = delete;
  ProfiledStep& operator=(const ProfiledStep&) = delete;
  bool active;
};

}  // namespace

FrameServices& Frame_Services() { return g_services; }

void Runner_RestartFrameTiming() {
  const uint64_t now = Now();
  g_lastFrameStart = now;
  g_secondStart = now;
  g_framesThisSecond = 0;
  Game_SetFramesLastSecond(0);
  g_previousStep = now;
}

bool Runner_BeginGraphicsFrame() {
  DebugTiming_BeginFrame();
  return Runner_BeginFrame();
}

void Runner_EndGraphicsFrame(bool present) {
  if (g_services.drawn != nullptr) g_services.drawn();
  // The overlay is drawn over the finished frame, inside its scene.
  if (GR_D3D_InScene()) DebugOverlay_EndFrame();
  Global_State().fpsReal = DebugOverlay_FpsReal();
  Runner_EndFrame(present);
}
int32_t Runner_CurrentRoom() { return Room_CurrentIndex(); }
int64_t Runner_DeltaTime() { return g_deltaTime; }
int32_t Runner_FPS() { return Game_FramesLastSecond(); }
int32_t Runner_TargetFrameRate() { return FrameRate(false); }
int64_t Runner_LastWait() { return g_lastWait; }

// ---------------------------------------------------------------------------
// The step

void Runner_Step() {
  const ProfiledStep profiled;
  const uint64_t now = Now();
  g_deltaTime = int64_t(now - g_previousStep);
  World_DeltaTime() = g_deltaTime;
  g_previousStep = now;
  // The collector first; a saved game queued last step right after.
  ObjectGC_Collect();
  GameLoad_ProcessQueued();
  // Input for this step (the pointer contacts as the frame starts), then the
  // platform services' share.
  IO_CopyPointerContacts();
  IO_Update();
  Platform_FrameTick();
  // A game that freezes while it is not the active window steps no further.
  if (Runner_Config().options.freezeWhenInactive && Window_Exists() && !Window_State().focus) return;

  // Previous positions and animation; note the running time lines and paths.
  const StepStart start = World_BeginStep();
  const bool anyTimeLine = start.anyTimeLine;
  const bool anyPath = start.anyPath;
  // The room's layers move and animate with the instances, before any event.
  if (CRoom* room = Room_Current(); room != nullptr && Game_Settings().secondGeneration) room->AnimateLayers();

  HandleStep(STEP_BEGIN);
  if (Check()) return;
  Network_Poll();
  if (Check()) return;
  Steam_Update();  // the store's callbacks
  if (Check()) return;
  if (anyTimeLine) {
    HandleTimeLine();
    if (Check()) return;
  }
  {
    const ProfiledPhase phase(PHASE_HANDLE_ALARM);
    HandleAlarm();
  }
  if (Check()) return;
  IO_DispatchKeyboardEvents();
  if (Check()) return;
  if (!Game_Settings().noDirectInput) IO_DispatchJoystickEvents();
  if (Check()) return;
  IO_DispatchMouseEvents();
  if (Check()) return;
  HandleStep(STEP_NORMAL);
  if (Check()) return;
  const bool physicsStepped = World_UpdateMotion(anyPath);
  if (Check()) return;
  {
    const ProfiledPhase phase(PHASE_HANDLE_OTHER);
    HandleOther();
  }
  if (Check()) return;
  // The dialog on screen answers first; the queue's results become "Other"
  // events whose async_load is their map.
  Dialog_Poll();
  Platform_ProcessAsync();
  Async_ProcessRequests(Async_PerformEvent);
  if (Check()) return;
  // Collision events: bound by the spatial index when it exists.
  if (!physicsStepped) {
    const ProfiledPhase phase(PHASE_HANDLE_COLLISION);
    HandleCollision();
  }
  if (Check()) return;
  HandleStep(STEP_END);
  if (Check()) return;
  {
    const ProfiledPhase phase(PHASE_PARTICLE_UPDATE);
    ParticleSystem_UpdateAll();
  }

  RemoveMarked();
  if (g_drawEvents) {
    {
      const ProfiledPhase phase(PHASE_DRAW_ROOM);
      GR_Room_Draw();
    }
    World_ApplyDeferred();
  }
  Runner_UsagePing();  // after the first step's drawing; it sends once
  if (CRoom* room = Room_Current()) room->ScrollBackgrounds();
  World_ApplyDeferred();
  ++g_stepCount;
}

// ---------------------------------------------------------------------------
// The frame

int32_t Runner_Frame() {
  RunnerState& state = Runner_State();
  MemoryManager_AdvanceFrame();
  uint64_t now = Now();
  if (now < g_lastFrameStart) g_lastFrameStart = now;
  const int32_t rate = FrameRate(true);
  const int64_t elapsed = int64_t(now - g_lastFrameStart);
  int64_t wait = 1000000 / rate - elapsed;
  // A second-generation game without a target rate runs unpaced.
  if (Game_Settings().secondGeneration && FrameTimer_Main().target <= 0) wait = 0;
  if (wait < 0) wait = 0;
  if (wait > 1000000) wait = 1000000;
  g_lastWait = wait;
  // The remote debugger's display flag: cleared, the game runs as fast as it
  // can (while the debugger profiles, say).
  if (Debug_DisplayFlag()) {
    if (Runner_Options().manualVsync) wait = 0;
    if (g_services.wait != nullptr) g_services.wait(wait);
    else Timing_Wait(wait);
  }
  if (state.runState != 1) return 60;

  now = Now();
  g_lastFrameStart = now;
  if (now / 1000000 > g_secondStart / 1000000) {
    Game_SetFramesLastSecond(g_framesThisSecond);
    g_framesThisSecond = 0;
    g_secondStart = now;
  }
  ++g_framesThisSecond;

  // The sound engine's tick (fades, streams, queues, their events) comes
  // before the step, so the step sees this frame's fades. While the remote
  // debugger holds the game the frame runs no step and draws nothing, but
  // the sound still ticks: streams already playing stay fed.
  if (Debug_HoldsGame()) {
    Sound_Tick();
    Debug_Update();
    return FrameRate(false);
  }
  Profiler_BeginFrame();
  {
    const ProfiledPhase phase(PHASE_SOUND_TICK);
    Sound_Tick();
  }
  Runner_BeginGraphicsFrame();
  Runner_Step();
  Display_DrawVirtualKeys();  // over the frame, after the step
  Runner_EndGraphicsFrame(Pending() < 0 && g_drawEvents);
  Profiler_EndFrame();
  if (!Platform_GameSwitch().gamePath.empty()) Pending() = PENDING_ABORT;

  const int32_t pending = Pending();
  if (pending == PENDING_ABORT || pending == PENDING_END_GAME) {
    state.runState = 0;
    return 60;
  }
  if (pending == PENDING_RESTART_GAME) {
    // What the old game made and nothing frees at its end goes; the new game
    // hears of the pads that are already connected.
    Runner_EndGame();
    Runner_ReleaseGameData();
    Gamepad_PostDiscoveredEvents();
    Runner_StartGame();
  } else if (pending >= 0) {
    World_SwitchRoom(pending);
  }
  Debug_Update();  // served at the end of every frame
  return FrameRate(false);
}

// ---------------------------------------------------------------------------
// The game

void Runner_StartGame() {
  const RunnerConfig& config = Runner_Config();
  g_stepCount = 0;
  // A game file whose room order names no room it holds cannot start.
  const std::vector<int32_t>& order = config.header.roomOrder;
  const int32_t first = !order.empty() && order.front() >= 0 ? order.front() : 0;
  if (!Room_Exists(first)) {
    char text[256];
    std::snprintf(text, sizeof text, "The game cannot start: its first room (%d) is not in the game file", first);
    Runner_ReportFailure(text);
    Process_Exit(1);
    return;
  }
  World_StartGame(order, config.header.lastObjectId);
}

void Runner_EndGame() {
  World_EndGame();
  Text_Reset();  // a restarted game begins with the built-in font, black
  Audio_StopAll(true);
  ObjectGC_Collect();
}
