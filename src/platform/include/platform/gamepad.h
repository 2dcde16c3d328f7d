// Gamepads and game controllers as the system reports them.
//
// One interface, two back ends: "sdl" (SDL2's game-controller and joystick
// interfaces) and "none" (no pad support at all). Standard pads, the ones the
// system knows the layout of, sit on four ports 0-3 and report XInput's
// units: a button word, two triggers 0-255 and two sticks of signed 16-bit
// values, up positive. Every other game controller is a device that reports
// its raw axes (-1,000 to 1,000), buttons and hats (point-of-view angles in
// hundredths of a degree), in its maker's order. Main thread only.
#pragma once

#include <cstdint>

// Bits of a standard pad's button word (XInput's layout; 0x400 and 0x800 are
// unused, the triggers come apart).
enum : uint16_t {
  PAD_DPAD_UP = 0x0001,
  PAD_DPAD_DOWN = 0x0002,
  PAD_DPAD_LEFT = 0x0004,
  PAD_DPAD_RIGHT = 0x0008,
  PAD_START = 0x0010,
  PAD_BACK = 0x0020,
  PAD_LEFT_THUMB = 0x0040,
  PAD_RIGHT_THUMB = 0x0080,
  PAD_LEFT_SHOULDER = 0x0100,
  PAD_RIGHT_SHOULDER = 0x0200,
  PAD_A = 0x1000,
  PAD_B = 0x2000,
  PAD_X = 0x4000,
  PAD_Y = 0x8000,
};

inline constexpr int32_t PAD_PORTS = 4;

struct PadPortState {
  uint16_t buttons = 0;
  uint8_t leftTrigger = 0, rightTrigger = 0;
  int16_t thumbLX = 0, thumbLY = 0, thumbRX = 0, thumbRY = 0;
};

// What kind of standard pad sits on a port (XInput's sub-types).
enum PadSubType : int32_t {
  PAD_SUBTYPE_UNKNOWN = 0,
  PAD_SUBTYPE_GAMEPAD = 1,
  PAD_SUBTYPE_WHEEL = 2,
  PAD_SUBTYPE_ARCADE_STICK = 3,
  PAD_SUBTYPE_FLIGHT_STICK = 4,
  PAD_SUBTYPE_DANCE_PAD = 5,
  PAD_SUBTYPE_GUITAR = 6,
  PAD_SUBTYPE_DRUM_KIT = 8,
};

inline constexpr int32_t PAD_DEVICE_AXES = 8, PAD_DEVICE_HATS = 4, PAD_DEVICE_BUTTONS = 128;
inline constexpr uint32_t PAD_HAT_CENTRED = 0xFFFFFFFFu;

struct PadDeviceInfo {
  int32_t id = -1;               // the device's identity while it stays attached
  uint8_t productGuid[16] = {};  // what mapping strings name the model by
  char name[256] = {};           // UTF-8
};
struct PadDeviceCaps {
  int32_t axes = 0, buttons = 0, hats = 0;  // at most the PAD_DEVICE_ limits
};
struct PadDeviceState {
  int32_t axes[PAD_DEVICE_AXES] = {};   // -1,000 to 1,000
  uint32_t hats[PAD_DEVICE_HATS] = {};  // hundredths of a degree, PAD_HAT_CENTRED
  uint8_t buttons[PAD_DEVICE_BUTTONS] = {};
};

struct PadBackend {
  const char* name;
  bool (*start)();  // false: the system offers no pads
  void (*stop)();
  // Reads every pad once (at the start of a step); true when pads or devices
  // came or went since the previous call.
  bool (*update)();
  // A standard pad's state; false when no pad sits on the port.
  bool (*portState)(int32_t port, PadPortState* out);
  bool (*portSubType)(int32_t port, int32_t* subType);
  void (*portVibration)(int32_t port, uint16_t left, uint16_t right);
  // The attached devices that are not standard pads; the count written.
  int32_t (*listDevices)(PadDeviceInfo* out, int32_t capacity);
  bool (*openDevice)(int32_t id, PadDeviceCaps* caps);
  // False when the device cannot be read now (gone, or not opened).
  bool (*readDevice)(int32_t id, PadDeviceState* out);
  void (*closeDevice)(int32_t id);
};

const PadBackend& Pad_SDL();
const PadBackend& Pad_None();
// The back end in use: SDL unless another was set (null restores SDL).
const PadBackend& Pad_Current();
void Pad_SetBackend(const PadBackend* backend);
