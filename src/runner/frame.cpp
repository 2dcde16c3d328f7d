#include "frame.h"

#include <cstdio>
#include <vector>

#include "core/memory.h"
#include "platform/frame_timer.h"
#include "platform/process.h"
#include "platform/timing.h"
#include "platform/window.h"
#include "command_line.h"
#include "game_header.h"
#include "loader.h"
#include "runner_state.h"
#include "services/profiler.h"
#include "text/text.h"
#include "world/events.h"
#include "world/room.h"
#include "world/timeline.h"
#include "world/world_run.h"
#include "world/world_state.h"

namespace {

FrameServices g_services;
uint64_t g_lastFrameStart = 0;
uint64_t g_previousStep = 0;
int64_t g_deltaTime = 0;
int64_t g_lastWait = 0;
uint64_t g_secondStart = 0;
int32_t g_framesThisSecond = 0;
int64_t& g_stepCount = World_StepCount();
bool g_pacing = true;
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
int32_t Runner_CurrentRoom() { return Room_CurrentIndex(); }
int64_t Runner_DeltaTime() { return g_deltaTime; }
int32_t Runner_FPS() { return Game_FramesLastSecond(); }
int32_t Runner_TargetFrameRate() { return FrameRate(false); }
int64_t Runner_LastWait() { return g_lastWait; }
void Runner_SetFramePacing(bool on) { g_pacing = on; }

// ---------------------------------------------------------------------------
// The step

void Runner_Step() {
  const ProfiledStep profiled;
  const uint64_t now = Now();
  g_deltaTime = int64_t(now - g_previousStep);
  World_DeltaTime() = g_deltaTime;
  g_previousStep = now;
  if (g_services.garbageCollect != nullptr) g_services.garbageCollect();
  if (g_services.queuedLoads != nullptr) g_services.queuedLoads();
  if (g_services.inputUpdate != nullptr) g_services.inputUpdate();
  if (g_services.platformTick != nullptr) g_services.platformTick();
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
  if (g_services.networkPoll != nullptr) g_services.networkPoll();
  if (Check()) return;
  if (g_services.steamCallbacks != nullptr) g_services.steamCallbacks();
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
  if (g_services.keyboardEvents != nullptr) g_services.keyboardEvents();
  if (Check()) return;
  if (g_services.joystickEvents != nullptr) g_services.joystickEvents();
  if (Check()) return;
  if (g_services.mouseEvents != nullptr) g_services.mouseEvents();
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
  if (g_services.asyncRequests != nullptr) g_services.asyncRequests();
  if (Check()) return;
  // Collision events: bound by the spatial index when it exists.
  if (!physicsStepped && g_services.collisionEvents != nullptr) {
    const ProfiledPhase phase(PHASE_HANDLE_COLLISION);
    g_services.collisionEvents();
  }
  if (Check()) return;
  HandleStep(STEP_END);
  if (Check()) return;
  if (g_services.particles != nullptr) {
    const ProfiledPhase phase(PHASE_PARTICLE_UPDATE);
    g_services.particles();
  }

  RemoveMarked();
  if (g_drawEvents) {
    if (g_services.drawRoom != nullptr) {
      const ProfiledPhase phase(PHASE_DRAW_ROOM);
      g_services.drawRoom();
    }
    World_ApplyDeferred();
  }
  if (g_services.usageReport != nullptr) g_services.usageReport();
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
  if (g_pacing) {
    if (Runner_Options().manualVsync) wait = 0;
    if (g_services.wait != nullptr) g_services.wait(wait); else Timing_Wait(wait);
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

  if (g_services.debuggerHolds != nullptr && g_services.debuggerHolds()) {
    if (g_services.debuggerUpdate != nullptr) g_services.debuggerUpdate();
    return FrameRate(false);
  }
  Profiler_BeginFrame();
  if (g_services.beginGraphicsFrame != nullptr) g_services.beginGraphicsFrame();
  Runner_Step();
  if (g_services.drawVirtualKeys != nullptr) g_services.drawVirtualKeys();
  if (g_services.soundTick != nullptr) {
    const ProfiledPhase phase(PHASE_SOUND_TICK);
    g_services.soundTick();
  }
  if (g_services.endGraphicsFrame != nullptr) g_services.endGraphicsFrame(Pending() < 0 && g_drawEvents);
  Profiler_EndFrame();
  if (!state.switchGame.empty()) Pending() = PENDING_ABORT;

  const int32_t pending = Pending();
  if (pending == PENDING_ABORT || pending == PENDING_END_GAME) {
    state.runState = 0;
    return 60;
  }
  if (pending == PENDING_RESTART_GAME) {
    Runner_EndGame();
    if (g_services.releaseGameData != nullptr) g_services.releaseGameData();
    Runner_StartGame();
  } else if (pending >= 0) {
    World_SwitchRoom(pending);
  }
  if (g_services.debuggerUpdate != nullptr) g_services.debuggerUpdate();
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
  if (g_services.gameEnd != nullptr) g_services.gameEnd();
  if (g_services.garbageCollect != nullptr) g_services.garbageCollect();
}
