// The debugger link: its life cycle, the per-frame service, pausing and
// stepping, the poll thread of modal dialogs, tags and captured output.
#include <cstdlib>

#include "core/diagnostics.h"
#include "core/program.h"
#include "debugger/debugger.h"
#include "input/input.h"
#include "platform/window.h"
#include "link_state.h"
#include "net/debug_server.h"
#include "platform/thread.h"
#include "services/profiler.h"
#include "vm/debugger.h"
#include "world/instance.h"
#include "world/room.h"

namespace {

constexpr size_t kMaxTags = 4096;
constexpr size_t kMaxTagText = 511;
constexpr size_t kMaxOutput = 32766;
constexpr int kPollThreadSleepMs = 16;
constexpr int kWaitSleepMs = 2;
constexpr size_t kMaxFrameSamples = 128;

CThread* g_pollThread = nullptr;

bool GameEnding() { return Debugger_Services().gameEnding != nullptr && Debugger_Services().gameEnding(); }

void OnConnected() {
  Link().connected = true;
  Link().paused = false;
  VM_StepState() = StepState{};
  Link_TellInterpreter();
}

// The debugger left: nothing it set stays behind.
void OnDisconnected() {
  LinkState& link = Link();
  Breakpoint_DisarmAll();
  Breakpoint_ClearAll();
  link.conditions.clear();
  link.globalNameSent.clear();
  link.paused = false;
  link.connected = false;
  Link_TellInterpreter();
  VM_StepState() = StepState{};
  Identity_Reset();
  Profiler_Suspend(false);
  link.displayFlag = true;
  Window_BringToFront();
}

// The first instance of the room under a new press of the left button.
void PickInstance() {
  LinkState& link = Link();
  int32_t x = 0, y = 0;
  IO_DeviceMouseToRoom(0, &x, &y);
  const bool down = IO_MouseButtonDown(1, 0);
  const bool pressed = down && !link.mouseWasDown;
  link.mouseWasDown = down;
  if (!pressed) return;
  link.pickedInstance = -1;
  for (CInstance* i = Room_ActiveList().head; i != nullptr; i = i->next) {
    if (!i->IsActive()) continue;
    i->UpdateBoundingBox();
    if (x >= i->bboxLeft && x <= i->bboxRight && y >= i->bboxTop && y <= i->bboxBottom) {
      link.pickedInstance = i->id;
      return;
    }
  }
}

// Serves the link with the breakpoints out of the code, so that what the
// debugger reads of the code is the code itself.
void ServeLink() {
  Breakpoint_DisarmAll();
  DebugServer_Poll();
  Breakpoint_ArmAll();
}

thread_local bool t_pollThread = false;

int PollThreadMain(CThread* self) {
  t_pollThread = true;
  while (!self->TerminateRequested()) {
    ServeLink();
    Thread_Sleep(kPollThreadSleepMs);
  }
  return 0;
}

// The interpreter stops here at a breakpoint or a step's end.
void PauseInCode(VMExecFrame*) { Debug_WaitWhilePaused(); }

}  // namespace

LinkState& Link() {
  static LinkState state;
  return state;
}

void Link_TellInterpreter() { VM_DebuggerAttached() = Link().connected && !Link().evaluating; }

DebuggerServices& Debugger_Services() {
  static DebuggerServices services;
  return services;
}

void Debug_Init(const DebuggerOptions& options) {
  VMDebuggerHooks& hooks = VM_DebuggerHooks();
  hooks.pause = PauseInCode;
  hooks.condition = Debug_EvaluateCondition;
  Debug_IdentitySource() = Identity_Of;
  if (!options.enabled || DebugServer_Running()) return;
  Link().holdAtStart = options.waitAtStart;
  DebugServerSettings settings;
  settings.address = options.address;
  settings.port = options.port;
  settings.token = options.token;
  DebugServerHandlers handlers;
  handlers.connected = OnConnected;
  handlers.request = Debug_HandleRequest;
  handlers.disconnected = OnDisconnected;
  DebugServer_Start(settings, handlers);
}

void Debug_Update() {
  if (!DebugServer_Running()) return;
  LinkState& link = Link();
  ServeLink();
  if (link.paused) {
    PickInstance();
    if (link.paused) return;
  }
  const int64_t frameTime = World_DeltaTime();
  if (Debug_DetailedMode()) {
    if (link.frameTimes.size() < kMaxFrameSamples) link.frameTimes.push_back(float(frameTime));
  } else {
    link.frameTimeSum += frameTime;
    ++link.frameTimeCount;
  }
  if (link.quitRequested && !link.connected) {
    DebugConsole()->Output("Killing debug server\n");
    link.quitRequested = false;
    DebugServer_Stop();
  }
}

bool Debug_IsConnected() { return Link().connected; }
bool Debug_OnPollThread() { return t_pollThread; }
// Second-generation games carry the detailed debugging information.
bool Debug_DetailedMode() { return Game_Settings().secondGeneration; }

void Debug_HoldAtStart() {
  LinkState& link = Link();
  const DebuggerServices& services = Debugger_Services();
  while (link.holdAtStart && DebugServer_Running() && !link.quitRequested &&
         !(services.quitReceived != nullptr && services.quitReceived())) {
    Window_ProcessMessages();
    ServeLink();
    if (link.holdAtStart) Thread_Sleep(kWaitSleepMs);
  }
  link.holdAtStart = false;
}

bool Debug_HoldsGame() { return Link().connected && Link().paused; }
bool Debug_DisplayFlag() { return Link().displayFlag; }

int32_t Debug_WaitWhilePaused() {
  LinkState& link = Link();
  if (!link.connected) return 0;
  link.paused = true;
  for (;;) {
    PickInstance();
    Window_ProcessMessages();
    DebugServer_Poll();
    if (VM_StepState().mode >= 0) return 1;
    if (!link.paused || !link.connected || GameEnding()) return 0;
    Thread_Sleep(kWaitSleepMs);
  }
}

void Debug_StartPollThread() {
  if (g_pollThread != nullptr || !Link().connected) return;
  Profiler_Suspend(true);
  g_pollThread = new CThread();
  g_pollThread->Start(PollThreadMain, nullptr, 0);
}

void Debug_StopPollThread() {
  if (g_pollThread == nullptr) return;
  g_pollThread->Stop();
  delete g_pollThread;
  g_pollThread = nullptr;
  Profiler_Suspend(false);
}

void Debug_SetLastError(const char* text) { Link().lastError = text != nullptr ? text : ""; }

void Debug_AddTag(int32_t kind, const char* text) {
  LinkState& link = Link();
  if (!link.connected) return;
  if (link.tags.size() >= kMaxTags) {
    if (!link.tagOverflowLogged) {
      DebugConsole()->Output("Tag name array exceeds max length of %i per frame (reduce calls to debug_event)\n",
                             int(kMaxTags));
      link.tagOverflowLogged = true;
    }
    return;
  }
  std::string copy = text != nullptr ? text : "";
  if (copy.size() > kMaxTagText) copy.resize(kMaxTagText);
  link.tags.push_back({kind, std::move(copy)});
}

void Debug_AppendOutput(const char* text) {
  LinkState& link = Link();
  if (text == nullptr) return;
  const std::string line(text);
  // A line that would not fit is dropped whole.
  if (link.output.size() + line.size() <= kMaxOutput) link.output += line;
}

void Debug_Shutdown() {
  Debug_StopPollThread();
  DebugServer_Stop();
  Link().connected = false;
  Link_TellInterpreter();
  Link().paused = false;
  Link().quitRequested = false;
}
