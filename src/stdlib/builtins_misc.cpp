// The miscellaneous builtin family: debug output for now. Its registrar also
// registers the date builtins.
#include "stdlib/builtins_misc.h"

#include <cstring>

#include "core/builtins.h"
#include "core/console.h"
#include "core/memory.h"
#include "core/text_form.h"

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

}  // namespace

void Function_Misc_Init() {
  Builtin_Register("show_debug_message", F_ShowDebugMessage, 1, false);
  Function_Date_Init();
}
