#include "world/world_state.h"

namespace {
WorldSettings g_settings;
int32_t g_ownPending = PENDING_NONE;
int32_t* g_pending = &g_ownPending;
int64_t g_deltaTime = 0;
}  // namespace

WorldSettings& World_Settings() { return g_settings; }
int32_t& World_PendingRoom() { return *g_pending; }
void World_BindPendingRoom(int32_t* storage) { g_pending = storage != nullptr ? storage : &g_ownPending; }
int64_t& World_DeltaTime() { return g_deltaTime; }
