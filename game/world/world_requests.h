// The world map's requests to the server: room changes, warps, spawn
// saving, platform placing and the doorbell knocks. Each sends one message
// on the global `client` and changes nothing on the client.
#pragma once

#include "core/game_api.h"

namespace game {
extern const Script change_rooms;          // (enter 1 / leave 0, room name): CHANGE_ROOMS
extern const Script use_warp;              // (destination): USE_WARP
extern const Script save_spawn;            // (flag number): SAVE_SPAWN, into the caller's `flag`
extern const Script use_platform;          // (type, x, y): USE_PLATFORM, when the placing rule allows it
extern const Script event_doorbell_knock;  // (): EVENT_DOORBELL_KNOCK
extern const Script nonevent_knock;        // (): NONEVENT_KNOCK
}  // namespace game
