// The interaction builtin family and the settings it keeps.
#pragma once

#include <cstdint>
#include <string>

// Splash and "show" settings: written by their builtins and kept for
// compatibility; nothing reads them back.
struct SplashSettings {
  std::string caption;
  bool fullscreen = false;
  int32_t width = 640, height = 480;
  bool adapt = true, border = true, top = true;
  int32_t colour = 0;
  bool main = true;
  double scale = -1.0;
  bool cursor = true, interrupt = true, stopKey = true, stopMouse = true;
};
SplashSettings& Splash_Settings();

// Registers the splash and show builtins, the dialog, high-score and message
// builtins, then the input layer's keyboard, mouse and joystick builtins.
void InitInteractionFunctions(bool secondGeneration);
