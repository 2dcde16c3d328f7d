#include "platform/screen.h"

#include <SDL.h>

bool Screen_GetDpi(float* x, float* y) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  float diagonal = 0, horizontal = 0, vertical = 0;
  if (SDL_GetDisplayDPI(0, &diagonal, &horizontal, &vertical) != 0 || horizontal <= 0 || vertical <= 0) return false;
  *x = horizontal;
  *y = vertical;
  return true;
}
