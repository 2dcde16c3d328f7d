// Stand-ins for the two Windows libraries that a game of ours ships to act
// on its own window: "window_flash.dll" (flashing the window) and
// "window_command_hook.dll" (the window's system commands). Such a library
// cannot load here; its functions are answered by the runner instead,
// through the platform window, and no library is looked for.
#pragma once

#include <cstdint>
#include <string>

#include "core/builtins.h"

// The function standing in for `function` of library `file` (its file name,
// any letter case) when the game declares it with `argc` arguments; null
// when nothing stands in for it.
ExtensionNativeFunction WindowLibrary_StandIn(const std::string& file, const std::string& function, int32_t argc);
