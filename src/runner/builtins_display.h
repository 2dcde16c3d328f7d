// The display and window builtins (part of the graphics family).
#pragma once

void InitDisplayFunctions();
// The caption of a game that names none.
inline constexpr char kDefaultWindowCaption[] = "Made with Korvidane: Vantre";
// The window caption as the game set it (the game's display name until then);
// dialogs take it as their title.
const char* Display_WindowCaption();
