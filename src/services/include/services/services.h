// The platform services game code meets: the platform builtin families and
// their registration, the per-frame platform tick with the pause latch and
// the script-callback queue, the achievement cache, in-app purchases and
// the builtins other platforms answer. The runner binds what they need of it.
#pragma once

#include <cstdint>
#include <string>

#include "core/value.h"
#include "platform/ports.h"

// What the services ask of the runner; unbound entries answer as a desktop
// without the service would (0, empty, nothing).
#define PLATFORM_PORTS(PORT)                                                                  \
  PORT(restarted, nullptr, bool()) /* the restart loop has run once */                        \
  /* Asks the restart loop to start `gamePath` with `saveFolder` as its save area. */         \
  PORT(launchGame, nullptr, void(const std::string& gamePath, const std::string& saveFolder)) \
  PORT(releaseMode, nullptr, void(bool validating)) /* rebinds the checked builtins */        \
  /* Runs script `index` with no instances; false when it left an error. */                   \
  PORT(runScript, nullptr, bool(int32_t index, int32_t argc, RValue* args))                   \
  /* Raises the asynchronous "Other" event `subtype` for every instance, with */              \
  /* no map in async_load (the store's events: their map is iap_data). */                     \
  PORT(raiseAsyncEvent, nullptr, void(int32_t subtype))

struct PlatformServices {
  PLATFORM_PORTS(VESK_PORT_MEMBER)
};
PlatformServices& Platform_Services();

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
// libraries may ask for (see core/extensions.h).
void Platform_OfferLibraryCallbacks();

// The map id of the store event being delivered (iap_data), -1 before any.
int32_t IAP_DataMapId();
