// The client object's parts, each in the file of its concern: what the
// start-up builds and the restart releases (effects.cpp), and the blocks of
// its step (window.cpp, counters.cpp), called from step.cpp in their order.
// The server's messages have their own header (server_messages.h).
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

// ---------------------------------------------------------------------------
// Effects of the world (effects.cpp)

// The sound emitter that the client plays its sounds on.
void CreateSoundEmitter(Me me);
// The snow weather of the Christmas season, once, while particles are on.
void StartChristmasSnow();
// The castle fire's particle system: two types, two emitters.
void CreateCastleFire(Me me);
// The falling snow that follows the view: flakes shedding white specks.
void CreateFallingSnow(Me me);
// Frees what the start-up built outside the room (particle systems and
// types, the sound emitter) and closes the game's sockets, so that a
// restarted game starts from nothing.
void ReleaseSession(Me me);

// ---------------------------------------------------------------------------
// Blocks of the step, in their order

// The window dragged by its top strip while it is 1280 pixels wide.
void DragWindow(Me me);
// Alt and Enter pressed in one step: the display-sized window, or back.
void ToggleDisplaySize(Me me);
// The first links of the step's key chain: 'I' and 'T' toggle the
// inventory and the stats windows. True when the link took the step.
bool ToggleInventoryKey(Me me);
bool ToggleStatsKey(Me me);
// The step counter and the end of the first 150 steps; the resist timer.
void CountSteps(Me me);
// The remaining time of a timed server event, every 11th step.
void CountRemixTime(Me me);
// Server messages per 29-step period.
void CountMessageRate(Me me);

}  // namespace game
