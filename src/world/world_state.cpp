#include "world/world_state.h"

namespace {
int32_t g_pending = PENDING_NONE;
int64_t g_deltaTime = 0;
}  // namespace

int32_t& World_PendingRoom() { return g_pending; }
int64_t& World_DeltaTime() { return g_deltaTime; }
