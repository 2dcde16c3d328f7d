// What the system says about the screen the game is shown on.
#pragma once

// The first display's horizontal and vertical pixels per inch; false (and
// the outputs untouched) when no display can be asked, as in headless runs.
bool Screen_GetDpi(float* x, float* y);
