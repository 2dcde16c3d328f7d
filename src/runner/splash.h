// The splash: "splash.png" of the game's folder shown for five frames while
// the game starts, fitted to the window with black bars.
#pragma once

// Nothing in headless runs or without the file.
void Splash_Show();
