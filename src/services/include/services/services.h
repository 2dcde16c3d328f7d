// The platform services game code meets: the platform builtin families and
// their registration, the per-frame platform tick with the pause latch and
// the script-callback queue, the achievement cache, in-app purchases and
// the builtins other platforms answer.
#pragma once

#include <cstdint>
#include <string>

#include "core/value.h"

// A switch to another game that game code asked for (zrg_player_run): the
// frame ends this game, and the restart loop runs `gamePath` next with
// `saveFolder` as its save area, coming back to `returnPath` when it ends.
// Empty: no switch asked for.
struct GameSwitchRequest {
  std::string gamePath;
  std::string returnPath;
  std::string saveFolder;
};
GameSwitchRequest& Platform_GameSwitch();

// The builtins' checked forms (release mode off) or their fast ones: the
// data-structure accessors and the vertex writers.
void Platform_SetReleaseMode(bool release);

// Registration, in the order the runner's family table calls them.
void InitPushFunctions();
void InitZarnFunctions();
void InitWin8Functions();

// The frame's platform tick, right after the input update: the achievement
// delivery step, then the pause latch.
void Platform_FrameTick();
// The window lost activation to another program: os_is_paused answers 1
// during the next frame.
void Platform_RegisterPauseEvent();
// Once the game's save area is known: the achievement cache file is read.
void Platform_LoadAchievementCache();
// Once, at shut-down: the achievement cache is written back.
void Platform_Shutdown();
// The asynchronous pass's platform share, before the request completions:
// store events, then the script callbacks.
void Platform_ProcessAsync();

// The queue scripts are run from: a ds_queue id (-1 none) and its lock. A
// producer pushes whole records (script index, argument count, arguments)
// under the lock.
int32_t& ScriptCallbacks_QueueId();
void ScriptCallbacks_Lock();
void ScriptCallbacks_Unlock();
void ScriptCallbacks_Process();

// Gives library function definitions the entry points that extension
// libraries may ask for (see core/builtins.h).
void Platform_OfferLibraryCallbacks();

// The map id of the store event being delivered (iap_data), -1 before any.
int32_t IAP_DataMapId();
