#include "world/room/run_state.h"

namespace {
int32_t g_pending = PENDING_NONE;
int64_t g_deltaTime = 0;
int64_t g_stepCount = 0;
bool g_drawEvents = true;
}  // namespace

int32_t& World_PendingRoom() { return g_pending; }
int64_t& World_DeltaTime() { return g_deltaTime; }
int64_t& World_StepCount() { return g_stepCount; }
bool& World_DrawEvents() { return g_drawEvents; }
