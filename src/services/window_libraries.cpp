#include "window_libraries.h"

#include <strings.h>

#include "core/builtins.h"
#include "core/value.h"
#include "platform/window.h"

namespace {

// The Windows system command that minimises a window (SC_MINIMIZE).
constexpr double kMinimiseCommand = 61472;
// window_flash's flags: 0 stops the flashing (FLASHW_STOP).
constexpr double kFlashStop = 0;

// (window, flags, count, rate): a count of 0 or less flashes until the user
// turns to the window. 1 when there is a window to flash.
double FlashWindow(RValue* args) {
  const double flags = RValue_AsReal(&args[1]);
  const double count = RValue_AsReal(&args[2]);
  const WindowFlash how = flags == kFlashStop ? WindowFlash::Stop
                          : count <= 0        ? WindowFlash::UntilFocused
                                              : WindowFlash::Briefly;
  return Window_Flash(how) ? 1 : 0;
}

// (window, command, parameter): only the minimise command is carried out.
double RunCommand(RValue* args) {
  if (RValue_AsReal(&args[1]) != kMinimiseCommand) return 0;
  return Window_Minimise() ? 1 : 0;
}

// The library's other functions (hooking commands, keeping the window on
// top) have nothing to do here.
double Nothing(RValue*) { return 0; }

// A call with another count than the declared one reaches nothing and
// answers 0, as a library call would.
template <int32_t Count, double (*Function)(RValue*)>
void Call(RValue& result, int argc, RValue* args) {
  ResultReal(result, argc == Count ? Function(args) : 0);
}

struct StandIn {
  const char* file;
  const char* function;
  int32_t argc;
  ExtensionNativeFunction native;
};

constexpr char kFlashLibrary[] = "window_flash.dll";
constexpr char kCommandLibrary[] = "window_command_hook.dll";

const StandIn kStandIns[] = {
    {kFlashLibrary, "window_flash_raw", 4, Call<4, FlashWindow>},
    {kCommandLibrary, "window_command_run_raw", 3, Call<3, RunCommand>},
    {kCommandLibrary, "window_command_cleanup", 0, Call<0, Nothing>},
    {kCommandLibrary, "window_command_init_raw", 1, Call<1, Nothing>},
    {kCommandLibrary, "window_command_bind_raw", 1, Call<1, Nothing>},
    {kCommandLibrary, "window_command_hook_raw", 2, Call<2, Nothing>},
    {kCommandLibrary, "window_command_unhook_raw", 1, Call<1, Nothing>},
    {kCommandLibrary, "window_command_get_active_raw", 2, Call<2, Nothing>},
    {kCommandLibrary, "window_command_set_active_raw", 3, Call<3, Nothing>},
    {kCommandLibrary, "window_command_check", 1, Call<1, Nothing>},
    {kCommandLibrary, "window_set_topmost_raw", 2, Call<2, Nothing>},
};

}  // namespace

ExtensionNativeFunction WindowLibrary_StandIn(const std::string& file, const std::string& function, int32_t argc) {
  // The file name without its folder.
  const size_t slash = file.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  for (const StandIn& s : kStandIns) {
    if (strcasecmp(name.c_str(), s.file) == 0 && function == s.function && argc == s.argc) return s.native;
  }
  return nullptr;
}
