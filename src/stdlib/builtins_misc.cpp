// The miscellaneous builtin family: debug output, debug switches and the game
// speed.
#include "stdlib/builtins_misc.h"

#include <cstring>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "core/value.h"
#include "platform/frame_timer.h"

namespace {

// Text of at most 1024 characters goes out as one line; longer text in pieces
// of 1023 characters, the newline after the last piece.
void WriteDebugText(const char* text) {
  const size_t length = std::strlen(text);
  if (length <= 1024) {
    OutputConsole()->Output("%s\n", text);
    return;
  }
  const size_t pieces = (length - 1) / 1023;
  for (size_t i = 0; i < pieces; ++i) OutputConsole()->Output("%.1023s", text + i * 1023);
  OutputConsole()->Output("%s\n", text + pieces * 1023);
}

void F_ShowDebugMessage(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  (void)result;
  if (argc < 1) return;
  if (args[0].IsString()) {
    const char* text = RValue_StringText(&args[0]);
    WriteDebugText(text != nullptr ? text : "");
    return;
  }
  char* text = RValue_ToNewText(&args[0], 256);
  WriteDebugText(text != nullptr ? text : "");
  MEM_FREE(text);
}

void F_ShowDebugOverlay(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (Arg_Bool(args, 0)) {
    DebugOverlay_Flags() |= DEBUG_OVERLAY_FPS_BARS;
  } else {
    DebugOverlay_Flags() &= ~DEBUG_OVERLAY_FPS_BARS;
  }
}

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// Every text goes to the event log; a few prefixes are commands.
void F_DebugEvent(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const char* text = Arg_String(args, 0);
  if (text == nullptr) text = "";
  EventLog_Write("%s", text);
  if (StartsWith(text, "DumpMe")) {
    MemoryManager_PrintTotal();
  } else if (StartsWith(text, "VMTraceOn")) {
    ObjectBase_SetTracing(true);
  } else if (StartsWith(text, "VMTraceOff")) {
    ObjectBase_SetTracing(false);
  } else if (StartsWith(text, "VMBadRefsIgnore")) {
    Error_IgnoreBadReferences() = true;
  } else if (StartsWith(text, "VMBadRefsCrash")) {
    Error_IgnoreBadReferences() = false;
  }
}

// Type 0: frames per second; type 1: microseconds per frame.
void F_GameSetSpeed(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const double value = Arg_Real(args, 0);
  const int32_t type = Arg_Int32(args, 1);
  if (value < 0) {
    Error_Show("game_set_speed() - game time can't run backwards", false);
    return;
  }
  if (value == 0) {
    FrameTimer_SetFPS(FrameTimer_Main(), 0);
  } else if (type == 0) {
    FrameTimer_SetFPS(FrameTimer_Main(), value);
  } else if (type == 1) {
    FrameTimer_SetFPS(FrameTimer_Main(), 1000000.0 / value);
  }
}

void F_GameGetSpeed(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  const FrameTimer& timer = FrameTimer_Main();
  if (timer.target <= 0) return ResultReal(r, 0);
  const double fps = FrameTimer_GetFPS(timer);
  ResultReal(r, Arg_Int32(args, 0) == 0 ? fps : 1000000.0 / fps);
}

}  // namespace

uint32_t& DebugOverlay_Flags() {
  static uint32_t flags = 0;
  return flags;
}

void Function_Misc_InitDebug() {
  static const BuiltinSpec kDebugBuiltins[] = {
      {"show_debug_message", F_ShowDebugMessage, 1, false},
      {"show_debug_overlay", F_ShowDebugOverlay, 1, false},
      {"debug_event", F_DebugEvent, 1, false},
  };
  Builtin_RegisterTable(kDebugBuiltins);
}

void Function_Misc_InitGameSpeed() {
  // game_get_speed reads one argument although it is registered with two.
  static const BuiltinSpec kGameSpeedBuiltins[] = {
      {"game_set_speed", F_GameSetSpeed, 2, true},
      {"game_get_speed", F_GameGetSpeed, 2, true},
  };
  Builtin_RegisterTable(kGameSpeedBuiltins);
}
