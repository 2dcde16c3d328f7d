// Work the platform layer does every frame regardless of builtin calls: the
// pause latch, the achievement delivery step, and the queue of scripts that
// a platform service on another thread asks the main thread to run.
#include <vector>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "core/value.h"
#include "ds/ds.h"
#include "platform/mutex.h"
#include "achievement_cache.h"
#include "iap.h"
#include "platform_builtins.h"
#include "services/services.h"

namespace {

bool g_pausePending = false;
bool g_pausedThisFrame = false;
int32_t g_callbackQueue = -1;

Mutex& CallbackMutex() {
  static Mutex mutex("comsqelcallbacks");
  return mutex;
}

void UpdatePauseEvent() {
  if (g_pausePending) {
    DebugConsole()->Output("Pause event has been registered for this frame\n");
    g_pausedThisFrame = true;
    g_pausePending = false;
  } else if (g_pausedThisFrame) {
    DebugConsole()->Output("Pause event has been unregistered\n");
    g_pausedThisFrame = false;
  }
}

// Runs `script` with no instances; false when it left an error.
bool RunScript(int32_t script, int32_t argc, RValue* args) {
  RValue result = RValue_MakeUndefined();
  Error_State().occurred = false;
  Script_Run(script, nullptr, nullptr, argc, &result, args);
  RValue_FreeToUndefined(&result);
  return !Error_State().occurred;
}

// The next value off the queue; false when it is empty.
bool Take(RValue* value) {
  if (DS_QueueSize(g_callbackQueue) <= 0) return false;
  DS_QueueDequeue(g_callbackQueue, value);
  return true;
}

void RunRecord(int32_t script) {
  RValue count = RValue_MakeUndefined();
  if (!Take(&count)) return;
  const double n = RValue_ToReal(&count);
  RValue_FreeToUndefined(&count);
  // A record cut short by the queue's end runs with the values there were.
  std::vector<RValue> args;
  for (int64_t i = 0; i < int64_t(n) && DS_QueueSize(g_callbackQueue) > 0; ++i) {
    args.push_back(RValue_MakeUndefined());
    Take(&args.back());
  }
  if (!RunScript(script, int32_t(args.size()), args.data())) {
    const StringRef* text = Error_State().lastText;
    Error_Report(text != nullptr && text->text != nullptr ? text->text : "Error in a script callback", false);
  }
  for (RValue& value : args) RValue_FreeToUndefined(&value);
}

}  // namespace

void Platform_FrameTick() {
  AchievementCache_Step();
  UpdatePauseEvent();
}

void Platform_RegisterPauseEvent() { g_pausePending = true; }

void Platform_LoadAchievementCache() {
  AchievementCache_Clear();
  AchievementCache_Load();
}

void Platform_Shutdown() { AchievementCache_Write(); }

void Platform_ProcessAsync() {
  IAP_ProcessEvents();
  ScriptCallbacks_Process();
}

int32_t& ScriptCallbacks_QueueId() { return g_callbackQueue; }
void ScriptCallbacks_Lock() { CallbackMutex().Lock(); }
void ScriptCallbacks_Unlock() { CallbackMutex().Unlock(); }

void ScriptCallbacks_Process() {
  ScriptCallbacks_Lock();
  RValue head = RValue_MakeUndefined();
  while (g_callbackQueue >= 0 && Take(&head)) {
    // A value that is not a script index is skipped; the next one starts a record.
    const bool usable = head.Kind() == VALUE_REAL && head.real >= 0;
    const int32_t script = usable ? int32_t(head.real) : -1;
    RValue_FreeToUndefined(&head);
    if (usable) RunRecord(script);
  }
  ScriptCallbacks_Unlock();
}

void F_OsIsPaused(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultReal(r, g_pausedThisFrame ? 1 : 0); }
