// The window services of the miscellaneous family: the main window and the
// graphics device as pointers for extensions, the main thread's priority,
// the title shown without touching the caption, and the clipboard's text.
#include "builtins_window_services.h"

#include <string>

#include "core/builtins.h"
#include "graphics/device.h"
#include "platform/priority.h"
#include "platform/window.h"

namespace {

#define SERVICE_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

// The SDL_Window (null without a window).
SERVICE_BUILTIN(F_WindowHandle) {
  (void)argc, (void)args;
  ResultPointer(result, Window_Native());
}
// The runner's graphics device: what extensions get where Direct3D's device
// stood (null without one).
SERVICE_BUILTIN(F_WindowDevice) {
  (void)argc, (void)args;
  ResultPointer(result, GR_D3D_Device());
}

SERVICE_BUILTIN(F_SetProgramPriority) {
  (void)argc, (void)result;
  Priority_SetMainThread(Arg_Int32(args, 0));
}

// The title alone: window_get_caption still answers the caption.
SERVICE_BUILTIN(F_SetApplicationTitle) {
  (void)argc, (void)result;
  Window_SetCaption(ArgText(args, 0));
}

SERVICE_BUILTIN(F_ClipboardHasText) {
  (void)argc, (void)args;
  ResultReal(result, Window_HasClipboardText() ? 1 : 0);
}
SERVICE_BUILTIN(F_ClipboardGetText) {
  (void)argc, (void)args;
  const std::string text = Window_ClipboardText();
  ResultText(result, text.c_str());
}
// Anything but a text answers 0 and leaves the clipboard alone.
SERVICE_BUILTIN(F_ClipboardSetText) {
  (void)argc;
  if (!args[0].IsString()) {
    ResultReal(result, 0);
    return;
  }
  Window_SetClipboardText(RValue_StringText(&args[0]));
}

const BuiltinSpec kWindowServices[] = {
    {"window_handle", F_WindowHandle, 0, false},
    {"window_device", F_WindowDevice, 0, false},
    {"set_program_priority", F_SetProgramPriority, 1, false},
    {"set_application_title", F_SetApplicationTitle, 1, false},
    {"clipboard_has_text", F_ClipboardHasText, 0, false},
    {"clipboard_set_text", F_ClipboardSetText, 1, false},
    {"clipboard_get_text", F_ClipboardGetText, 0, false},
};

}  // namespace

void InitWindowServiceFunctions() { Builtin_RegisterTable(kWindowServices); }
