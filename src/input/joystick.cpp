// The legacy joysticks 1 and 2, read through SDL's joystick interface in the
// units of the older Windows joystick calls: positions 0-65,535 (centre
// 32,767), a button mask and a point-of-view angle in hundredths of a degree.
#include <SDL.h>

#include <cstring>

#include "input/input.h"
#include "io_state.h"

namespace {

uint32_t g_flags = JOYSTICK_REDETECT;
const JoystickSource* g_source = nullptr;
SDL_Joystick* g_open[2] = {nullptr, nullptr};
bool g_sdlStarted = false;

// The SDL joystick of joystick 1 or 2, opened on first use; null when absent.
SDL_Joystick* Open(int32_t joystick) {
  if (!g_sdlStarted) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return nullptr;
    g_sdlStarted = true;
  }
  SDL_Joystick*& slot = g_open[joystick == 2 ? 1 : 0];
  if (slot != nullptr && !SDL_JoystickGetAttached(slot)) {
    SDL_JoystickClose(slot);
    slot = nullptr;
  }
  if (slot == nullptr) {
    SDL_JoystickUpdate();
    const int index = joystick == 2 ? 1 : 0;
    if (index < SDL_NumJoysticks()) slot = SDL_JoystickOpen(index);
  }
  return slot;
}

uint32_t Position(SDL_Joystick* j, int axis) {
  if (axis >= SDL_JoystickNumAxes(j)) return 32767;
  return static_cast<uint32_t>(SDL_JoystickGetAxis(j, axis) + 32768);
}

uint32_t Pov(SDL_Joystick* j) {
  if (SDL_JoystickNumHats(j) < 1) return 65535;
  switch (SDL_JoystickGetHat(j, 0)) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 65535;
  }
}

bool SdlRead(int32_t joystick, JoystickReading* out) {
  SDL_Joystick* j = Open(joystick);
  if (j == nullptr) return false;
  SDL_JoystickUpdate();
  out->x = Position(j, 0);
  out->y = Position(j, 1);
  out->z = Position(j, 2);
  out->r = Position(j, 3);
  out->u = Position(j, 4);
  out->v = Position(j, 5);
  out->buttons = 0;
  const int buttons = SDL_JoystickNumButtons(j);
  for (int b = 0; b < buttons && b < 32; ++b) {
    if (SDL_JoystickGetButton(j, b)) out->buttons |= 1u << b;
  }
  out->pov = Pov(j);
  return true;
}

bool SdlCaps(int32_t joystick, char* name, int32_t nameSize, int32_t* axes, int32_t* buttons, bool* hasPov) {
  SDL_Joystick* j = Open(joystick);
  if (j == nullptr) return false;
  const char* n = SDL_JoystickName(j);
  std::strncpy(name, n != nullptr ? n : "", static_cast<size_t>(nameSize) - 1);
  name[nameSize - 1] = '\0';
  *axes = SDL_JoystickNumAxes(j);
  *buttons = SDL_JoystickNumButtons(j);
  *hasPov = SDL_JoystickNumHats(j) > 0;
  return true;
}

const JoystickSource kSdlSource{SdlRead, SdlCaps};
const JoystickSource& Source() { return g_source != nullptr ? *g_source : kSdlSource; }

}  // namespace

uint32_t& Joystick_Flags() { return g_flags; }
void Joystick_SetSource(const JoystickSource* source) { g_source = source; }

bool Joystick_Read(int32_t joystick, JoystickReading* out) { return Source().read(joystick, out); }

bool Joystick_Caps(int32_t joystick, char* name, int32_t nameSize, int32_t* axes, int32_t* buttons, bool* hasPov) {
  name[0] = '\0';
  *axes = *buttons = 0;
  *hasPov = false;
  return Source().caps(joystick, name, nameSize, axes, buttons, hasPov);
}

void Joystick_DetectDevices() {
  if (!Joystick_EventsWanted()) return;
  JoystickReading r;
  g_flags &= ~(JOYSTICK1_PRESENT | JOYSTICK2_PRESENT);
  if (Joystick_Read(1, &r)) g_flags |= JOYSTICK1_PRESENT;
  if (Joystick_Read(2, &r)) g_flags |= JOYSTICK2_PRESENT;
}

int32_t Joystick_Direction(int32_t joystick) {
  JoystickReading r;
  if (!Joystick_Read(joystick, &r)) return 101;
  const int32_t row = r.y < 20000 ? 6 : r.y > 44000 ? 0 : 3;
  const int32_t column = r.x < 20000 ? 97 : r.x > 44000 ? 99 : 98;
  return row + column;
}

void Joystick_Shutdown() {
  for (SDL_Joystick*& j : g_open) {
    if (j != nullptr) SDL_JoystickClose(j);
    j = nullptr;
  }
  if (g_sdlStarted) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  g_sdlStarted = false;
  g_flags = JOYSTICK_REDETECT;
  Joystick_ForgetEventObjects();
}
