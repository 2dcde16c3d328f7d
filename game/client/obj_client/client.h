// The client object's parts, each in the file of its concern: what the
// start-up builds and the restart releases (effects.cpp), and the blocks of
// its step (window.cpp, counters.cpp), called from step.cpp in their order.
// The server's messages have their own header (server_messages.h).
//
// A link of the step's key chain returns true when it took the step's keys:
// the rest of the chain then waits for a later step.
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
// The four typed key sequences, each reported to the server by its code.
void WatchKeySequences(Me me);
// The remaining time of a timed server event, every 11th step.
void CountRemixTime(Me me);
// Server messages per 29-step period.
void CountMessageRate(Me me);

// The staff tools on the function keys, each from its staff level.
bool RunStaffTool(Me me);
// Escape: the storage's question, or every window closed and the logout.
bool PressEscape(Me me);

// The chat line (chat_entry.cpp): '/' opens it with a slash, Tab switches
// World and Circle, an input prompt takes the keys in its place, the line
// follows the typed text, Enter sends it, and Enter opens it again.
bool StartSlashLine(Me me);
bool SwitchChatChannel(Me me);
bool EditPromptInput(Me me);
bool EditChatLine(Me me);
bool SubmitChatLine(Me me);
bool OpenChatInput(Me me);
// The chat log scrolled by the wheel and the page keys; its dimming.
void ScrollChat(Me me);
void CountChatDimming(Me me);

// The chat box of the GUI draw (chat_box.cpp): the entry line while the
// player types, and the log.
void DrawChatEntry(Me me);
void DrawChatLog(Me me);

// The client's side of a slash command (chat_commands.cpp): the command
// named by the line's first word, if the client knows it and takes it.
void RunChatCommand(Me me, const Value& name);

// Upkeep of every step (upkeep.cpp).
// Shows or hides a window; one not made yet (outside the world) is left be.
void ShowWindow(int window, bool shown);
void ClearToolOverlay(Me me);
void MinimiseKey(Me me);
void EndDrags(Me me);
void EmoteWindowKey(Me me);
void InteractionWheel(Me me);
void KeepFusingWindows(Me me);

// World effects of every step (effects.cpp).
void SpawnClouds(Me me);
void PlacePlatform(Me me);
void BurnCastleFire(Me me);
void FollowViewWithSnow(Me me);
void SwitchArenaCamera(Me me);

}  // namespace game
