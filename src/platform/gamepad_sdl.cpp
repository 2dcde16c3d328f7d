// The pads through SDL2: game controllers (pads SDL knows the layout of) on
// the four ports in XInput's units, every other joystick as a raw device.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/gamepad.h"

namespace {

bool g_started = false;
SDL_GameController* g_controllers[PAD_PORTS] = {};
SDL_JoystickID g_portIds[PAD_PORTS] = {-1, -1, -1, -1};
std::map<int32_t, SDL_Joystick*> g_devices;
std::vector<SDL_JoystickID> g_lastIds;

bool Start() {
  if (g_started) return true;
  // Whether the game's window is in front is the input layer's decision; SDL
  // must report the pads whatever window has the focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
  g_started = true;
  return true;
}

void Stop() {
  if (!g_started) return;
  for (int32_t p = 0; p < PAD_PORTS; ++p) {
    if (g_controllers[p] != nullptr) SDL_GameControllerClose(g_controllers[p]);
    g_controllers[p] = nullptr;
    g_portIds[p] = -1;
  }
  for (auto& [id, joystick] : g_devices) SDL_JoystickClose(joystick);
  g_devices.clear();
  g_lastIds.clear();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  g_started = false;
}

bool OnAPort(SDL_JoystickID id) {
  return std::find(std::begin(g_portIds), std::end(g_portIds), id) != std::end(g_portIds);
}

// A new game controller takes the lowest free port; a fifth waits for one.
bool TakePort(int deviceIndex) {
  for (int32_t p = 0; p < PAD_PORTS; ++p) {
    if (g_controllers[p] != nullptr) continue;
    g_controllers[p] = SDL_GameControllerOpen(deviceIndex);
    if (g_controllers[p] == nullptr) return false;
    g_portIds[p] = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(g_controllers[p]));
    return true;
  }
  return false;
}

bool Update() {
  if (!g_started) return false;
  SDL_GameControllerUpdate();
  bool changed = false;
  for (int32_t p = 0; p < PAD_PORTS; ++p) {
    if (g_controllers[p] == nullptr || SDL_GameControllerGetAttached(g_controllers[p])) continue;
    SDL_GameControllerClose(g_controllers[p]);
    g_controllers[p] = nullptr;
    g_portIds[p] = -1;
    changed = true;
  }
  std::vector<SDL_JoystickID> ids;
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
    ids.push_back(id);
    if (SDL_IsGameController(i) && !OnAPort(id) && TakePort(i)) changed = true;
  }
  if (ids != g_lastIds) changed = true;
  g_lastIds = ids;
  return changed;
}

SDL_GameController* Port(int32_t port) {
  if (port < 0 || port >= PAD_PORTS || g_controllers[port] == nullptr) return nullptr;
  return SDL_GameControllerGetAttached(g_controllers[port]) ? g_controllers[port] : nullptr;
}

int16_t Negated(int16_t v) { return static_cast<int16_t>(std::clamp(-int32_t(v), -32768, 32767)); }
uint8_t Trigger(int16_t v) { return static_cast<uint8_t>(std::clamp(int32_t(v), 0, 32767) * 255 / 32767); }

bool PortState(int32_t port, PadPortState* out) {
  SDL_GameController* c = Port(port);
  if (c == nullptr) return false;
  static const struct {
    SDL_GameControllerButton button;
    uint16_t bit;
  } kButtons[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_DPAD_UP},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_DPAD_DOWN},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_DPAD_LEFT},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_DPAD_RIGHT},
      {SDL_CONTROLLER_BUTTON_START, PAD_START},
      {SDL_CONTROLLER_BUTTON_BACK, PAD_BACK},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, PAD_LEFT_THUMB},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PAD_RIGHT_THUMB},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PAD_LEFT_SHOULDER},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_RIGHT_SHOULDER},
      {SDL_CONTROLLER_BUTTON_A, PAD_A},
      {SDL_CONTROLLER_BUTTON_B, PAD_B},
      {SDL_CONTROLLER_BUTTON_X, PAD_X},
      {SDL_CONTROLLER_BUTTON_Y, PAD_Y},
  };
  PadPortState s;
  for (const auto& b : kButtons) {
    if (SDL_GameControllerGetButton(c, b.button)) s.buttons |= b.bit;
  }
  s.leftTrigger = Trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
  s.rightTrigger = Trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  // SDL's sticks point down for positive y; XInput's up.
  s.thumbLX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
  s.thumbLY = Negated(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
  s.thumbRX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
  s.thumbRY = Negated(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
  *out = s;
  return true;
}

bool PortSubType(int32_t port, int32_t* subType) {
  SDL_GameController* c = Port(port);
  if (c == nullptr) return false;
  switch (SDL_JoystickGetType(SDL_GameControllerGetJoystick(c))) {
    case SDL_JOYSTICK_TYPE_UNKNOWN:
    case SDL_JOYSTICK_TYPE_GAMECONTROLLER: *subType = PAD_SUBTYPE_GAMEPAD; break;
    case SDL_JOYSTICK_TYPE_WHEEL: *subType = PAD_SUBTYPE_WHEEL; break;
    case SDL_JOYSTICK_TYPE_ARCADE_STICK: *subType = PAD_SUBTYPE_ARCADE_STICK; break;
    case SDL_JOYSTICK_TYPE_FLIGHT_STICK: *subType = PAD_SUBTYPE_FLIGHT_STICK; break;
    case SDL_JOYSTICK_TYPE_DANCE_PAD: *subType = PAD_SUBTYPE_DANCE_PAD; break;
    case SDL_JOYSTICK_TYPE_GUITAR: *subType = PAD_SUBTYPE_GUITAR; break;
    case SDL_JOYSTICK_TYPE_DRUM_KIT: *subType = PAD_SUBTYPE_DRUM_KIT; break;
    default: *subType = PAD_SUBTYPE_UNKNOWN; break;
  }
  return true;
}

// Sent every step; the motors stop on their own half a second after the
// game stops sending.
void PortVibration(int32_t port, uint16_t left, uint16_t right) {
  if (SDL_GameController* c = Port(port)) SDL_GameControllerRumble(c, left, right, 500);
}

int32_t ListDevices(PadDeviceInfo* out, int32_t capacity) {
  if (!g_started) return 0;
  int32_t n = 0;
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count && n < capacity; ++i) {
    if (SDL_IsGameController(i)) continue;
    PadDeviceInfo& info = out[n++];
    info = PadDeviceInfo{};
    info.id = SDL_JoystickGetDeviceInstanceID(i);
    const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(i);
    std::memcpy(info.productGuid, guid.data, sizeof info.productGuid);
    const char* name = SDL_JoystickNameForIndex(i);
    std::strncpy(info.name, name != nullptr ? name : "", sizeof info.name - 1);
  }
  return n;
}

bool OpenDevice(int32_t id, PadDeviceCaps* caps) {
  if (!g_started) return false;
  SDL_Joystick* j = nullptr;
  if (auto found = g_devices.find(id); found != g_devices.end()) {
    j = found->second;
  } else {
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count && j == nullptr; ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) j = SDL_JoystickOpen(i);
    }
    if (j == nullptr) return false;
    g_devices[id] = j;
  }
  caps->axes = std::clamp(SDL_JoystickNumAxes(j), 0, PAD_DEVICE_AXES);
  caps->buttons = std::clamp(SDL_JoystickNumButtons(j), 0, PAD_DEVICE_BUTTONS);
  caps->hats = std::clamp(SDL_JoystickNumHats(j), 0, PAD_DEVICE_HATS);
  return true;
}

uint32_t HatAngle(uint8_t hat) {
  static const struct {
    uint8_t bits;
    uint32_t angle;
  } kAngles[] = {{SDL_HAT_UP, 0},       {SDL_HAT_RIGHTUP, 4500},   {SDL_HAT_RIGHT, 9000}, {SDL_HAT_RIGHTDOWN, 13500},
                 {SDL_HAT_DOWN, 18000}, {SDL_HAT_LEFTDOWN, 22500}, {SDL_HAT_LEFT, 27000}, {SDL_HAT_LEFTUP, 31500}};
  for (const auto& a : kAngles) {
    if (a.bits == hat) return a.angle;
  }
  return PAD_HAT_CENTRED;
}

bool ReadDevice(int32_t id, PadDeviceState* out) {
  auto found = g_devices.find(id);
  if (found == g_devices.end() || !SDL_JoystickGetAttached(found->second)) return false;
  SDL_Joystick* j = found->second;
  PadDeviceState s;
  const int axes = std::min(SDL_JoystickNumAxes(j), PAD_DEVICE_AXES);
  for (int a = 0; a < axes; ++a) s.axes[a] = std::clamp(SDL_JoystickGetAxis(j, a) * 1000 / 32767, -1000, 1000);
  for (uint32_t& h : s.hats) h = PAD_HAT_CENTRED;
  const int hats = std::min(SDL_JoystickNumHats(j), PAD_DEVICE_HATS);
  for (int h = 0; h < hats; ++h) s.hats[h] = HatAngle(SDL_JoystickGetHat(j, h));
  const int buttons = std::min(SDL_JoystickNumButtons(j), PAD_DEVICE_BUTTONS);
  for (int b = 0; b < buttons; ++b) s.buttons[b] = SDL_JoystickGetButton(j, b);
  *out = s;
  return true;
}

void CloseDevice(int32_t id) {
  auto found = g_devices.find(id);
  if (found == g_devices.end()) return;
  SDL_JoystickClose(found->second);
  g_devices.erase(found);
}

const PadBackend kSdl{"sdl",         Start,       Stop,       Update,     PortState,  PortSubType,
                      PortVibration, ListDevices, OpenDevice, ReadDevice, CloseDevice};

}  // namespace

const PadBackend& Pad_SDL() { return kSdl; }
