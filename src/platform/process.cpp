#include "platform/process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

std::mutex g_hookLock;
std::vector<ShutdownHook>& Hooks() {
  static std::vector<ShutdownHook> hooks;
  return hooks;
}
std::function<void(int)>& ExitHandler() {
  static std::function<void(int)> handler;
  return handler;
}

}  // namespace

void Process_AddShutdownHook(ShutdownHook hook) {
  std::lock_guard lock(g_hookLock);
  Hooks().push_back(hook);
}

void Process_RemoveShutdownHook(ShutdownHook hook) {
  std::lock_guard lock(g_hookLock);
  auto& hooks = Hooks();
  hooks.erase(std::remove(hooks.begin(), hooks.end(), hook), hooks.end());
}

void Process_RunShutdownHooks() {
  // Each hook runs once: it is taken off the list before it runs, so a hook
  // that exits again does not run the rest twice.
  for (;;) {
    ShutdownHook hook;
    {
      std::lock_guard lock(g_hookLock);
      auto& hooks = Hooks();
      if (hooks.empty()) return;
      hook = hooks.back();
      hooks.pop_back();
    }
    hook();
  }
}

void Process_SetExitHandler(std::function<void(int)> handler) { ExitHandler() = std::move(handler); }

void Process_Exit(int code) {
  Process_RunShutdownHooks();
  std::fflush(stdout);
  std::fflush(stderr);
  if (auto& handler = ExitHandler()) {
    handler(code);
    // A handler must not return; if it does, leave anyway.
  }
  std::exit(code);
}
