// The display and window builtins (part of the graphics family).
#pragma once

void InitDisplayFunctions();
// The window caption as the game set it (the game's display name until then);
// dialogs take it as their title.
const char* Display_WindowCaption();
