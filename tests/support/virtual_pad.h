// Pads for tests: SDL's virtual joysticks, which the pad back end finds as it
// finds real ones. A standard pad is a virtual game controller (SDL's button
// and axis order); a raw controller is a virtual joystick of unknown type.
#pragma once

#include <SDL.h>

#include <cstdint>

class VirtualPad {
 public:
  // A standard pad (slots 0-3).
  static VirtualPad Controller(const char* name = "Virtual Pad") {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    return VirtualPad(&desc);
  }
  // A controller the system knows no layout of (slots 4-11).
  static VirtualPad Raw(int axes, int buttons, int hats, uint16_t vendor = 0x1234, uint16_t product = 0x5678) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = uint16_t(axes);
    desc.nbuttons = uint16_t(buttons);
    desc.nhats = uint16_t(hats);
    desc.vendor_id = vendor;
    desc.product_id = product;
    desc.name = "Virtual Raw Stick";
    return VirtualPad(&desc);
  }

  VirtualPad(VirtualPad&& other) noexcept : joystick_(other.joystick_) { other.joystick_ = nullptr; }
  VirtualPad(const VirtualPad&) = delete;
  ~VirtualPad() { Unplug(); }

  bool Attached() const { return joystick_ != nullptr; }
  void Axis(int axis, int16_t value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
  void Button(int button, bool down) { SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0); }
  void Hat(int hat, uint8_t value) { SDL_JoystickSetVirtualHat(joystick_, hat, value); }
  // The mapping-string GUID of the device, 32 hexadecimal digits.
  void Guid(char out[33]) const { SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick_), out, 33); }
  SDL_JoystickGUID GuidBytes() const { return SDL_JoystickGetGUID(joystick_); }

  void Unplug() {
    if (joystick_ == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }

 private:
  explicit VirtualPad(const SDL_VirtualJoystickDesc* desc) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return;
    const int index = SDL_JoystickAttachVirtualEx(desc);
    joystick_ = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (joystick_ == nullptr) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }

  SDL_Joystick* joystick_ = nullptr;
};
