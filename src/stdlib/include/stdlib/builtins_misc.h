// The miscellaneous builtin family's debug and game-speed builtins and the
// date builtins it registers. The family's registrar, which also holds the
// builtins that reach the world, is InitMiscWorldFunctions.
#pragma once

#include <cstdint>

// show_debug_message, show_debug_overlay and debug_event.
void Function_Misc_InitDebug();
// game_set_speed and game_get_speed.
void Function_Misc_InitGameSpeed();
// The 49 date and time builtins alone, in their registration order.
void Function_Date_Init();

// Flags of the debug overlay. Nothing draws the overlay yet; the flags are
// kept for the display layer and the command line.
inline constexpr uint32_t DEBUG_OVERLAY_MENU = 1u << 0;
inline constexpr uint32_t DEBUG_OVERLAY_FPS_BARS = 1u << 1;
inline constexpr uint32_t DEBUG_OVERLAY_MENU_CLICKS = 1u << 3;
inline constexpr uint32_t DEBUG_OVERLAY_AUDIO = 1u << 4;
inline constexpr uint32_t DEBUG_OVERLAY_AUDIO2 = 1u << 5;
uint32_t& DebugOverlay_Flags();
