// Leaving the process. Every exit goes through Process_Exit, which runs the
// orderly shut-down hooks (open files flushed and closed, state kept) first.
// Tests install an exit handler to observe exits without leaving.
#pragma once

#include <functional>

using ShutdownHook = void (*)();
// Hooks run in reverse order of registration, once.
void Process_AddShutdownHook(ShutdownHook hook);
void Process_RemoveShutdownHook(ShutdownHook hook);
void Process_RunShutdownHooks();

[[noreturn]] void Process_Exit(int code);

// A handler that replaces the final exit (it must not return: throw or
// longjmp). Pass an empty function to restore the real exit.
void Process_SetExitHandler(std::function<void(int)> handler);
