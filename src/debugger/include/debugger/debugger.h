// The remote debugger: a debugger program connects over TCP (loopback unless
// told otherwise, and only with the access token), reads the running game's
// state, edits data-structure entries, sets breakpoints in bytecode, and
// pauses, steps, resumes and restarts the game. Without the command-line
// option nothing listens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ports.h"

class DebugWriter;

struct DebuggerOptions {
  bool enabled = false;               // "-debugger <port>"
  std::string address = "127.0.0.1";  // "-debuggeraddress <address>"
  int32_t port = 0;
  std::string token;         // "-debuggertoken <token>", else VESK_DEBUGGER_TOKEN
  bool waitAtStart = false;  // "-debuggerwait": the game waits at start until released
};

// What the debugger needs of the runner, whose run state it waits on; unset
// members do nothing.
#define DEBUGGER_PORTS(PORT)                                                \
  PORT(gameEnding, nullptr, bool())   /* the run is ending: stop waiting */ \
  PORT(quitReceived, nullptr, bool()) /* the window was closed */

struct DebuggerServices {
  DEBUGGER_PORTS(VESK_PORT_MEMBER)
};
DebuggerServices& Debugger_Services();

// Start-up: opens the debugger's server when the options ask for it.
void Debug_Init(const DebuggerOptions& options);
// Binds what the areas below ask of the debugger (scripts held at start, code
// errors, modal dialogs).
void Debug_BindServices();
// Once per frame: serves the link (the breakpoints are out of the code
// meanwhile), samples the frame time, and ends the server after "quit".
void Debug_Update();
bool Debug_IsConnected();
// The debugger holds the game: the frame runs only its end-of-frame work.
bool Debug_HoldsGame();
// The display flag, which the frame loop paces by: on at start, cleared by a
// frame-status request with bit 1 of its flags set, set again by one without
// it and when the debugger leaves.
bool Debug_DisplayFlag();
// The game stands still (at a breakpoint, a step's end or a runtime error)
// while the debugger says so; 1 when it asked for a step, 0 when it resumed
// or the game is ending.
int32_t Debug_WaitWhilePaused();
// Around a modal dialog while a debugger is connected: a thread keeps the
// link served meanwhile.
void Debug_StartPollThread();
void Debug_StopPollThread();
// A runtime error's text, held for the debugger's next call-stack answer.
void Debug_SetLastError(const char* text);
// Tags sent with the next frame status (kinds: 1 dialogs and debug events,
// 2 game flow, 4 graphics). The text is taken as it stands.
void Debug_AddTag(int32_t kind, const char* text);
// Console output for the debugger.
void Debug_AppendOutput(const char* text);
// At the game's start, when the debugger asked the game to wait for it:
// serves the link until the debugger releases the game (or the run ends).
void Debug_HoldAtStart();
// Closes the link and the server (shut-down).
void Debug_Shutdown();
