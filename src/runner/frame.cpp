#include "runner/frame.h"

#include "core/code.h"
#include "core/error.h"
#include "core/object_base.h"
#include "core/variables.h"
#include "platform/process.h"
#include "platform/timing.h"
#include "runner/command_line.h"
#include "runner/game_header.h"
#include "runner/runner_state.h"
#include "world/instance.h"
#include "world/room.h"

namespace {

int32_t g_currentRoom = -1;
uint64_t g_lastFrameStart = 0;

void RunCreationCode(CRoom& room) {
  RValue result = RValue_MakeUndefined();
  if (Runner_Config().header.objectScript) {
    auto* global = reinterpret_cast<CInstance*>(Variable_GlobalObject());
    Code_Execute(global, global, room.creationCode, &result, 0);
  } else {
    // Creation code runs on a stand-in instance that no room list holds.
    auto* stand = new CInstance(0, 0, 0, -1, false);
    Code_Execute(stand, stand, room.creationCode, &result, 0);
    delete stand;
  }
  RValue_FreeToUndefined(&result);
}

}  // namespace

int32_t Runner_CurrentRoom() { return g_currentRoom; }

void Runner_GotoRoom(int32_t index) {
  CRoom* room = Room_Get(index);
  if (room == nullptr) {
    RuntimeError("Unexisting room number: %d", index);
    return;
  }
  g_currentRoom = index;
  if (room->creationCode != nullptr) {
    RunCreationCode(*room);
    if (Runner_Options().headless) Process_Exit(0);
  }
}

void Runner_StartGame() {
  const auto& order = Runner_Config().header.roomOrder;
  Runner_GotoRoom(order.empty() ? 0 : order.front());
}

int32_t Runner_Frame() {
  RunnerState& state = Runner_State();
  CRoom* room = Room_Get(g_currentRoom);
  int32_t rate = 60;
  if (room != nullptr) {
    if (room->speed <= 0) room->speed = 1;
    rate = room->speed;
  }
  const uint64_t now = Timing_Time();
  if (now < g_lastFrameStart) g_lastFrameStart = now;
  int64_t wait = 1000000 / rate - int64_t(now - g_lastFrameStart);
  if (wait < 0) wait = 0;
  if (wait > 1000000) wait = 1000000;
  Timing_Wait(wait);
  g_lastFrameStart = Timing_Time();
  const int32_t pending = state.pendingRoom;
  if (pending == ROOM_ABORT || pending == ROOM_END_GAME) state.runState = 0;
  return rate;
}

void Runner_EndGame() { g_currentRoom = -1; }
