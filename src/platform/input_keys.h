// Keys as the input layer counts them: Windows virtual-key codes. One table
// maps SDL's keys to them.
#pragma once

#include <cstdint>

enum : int32_t {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_ESCAPE = 0x1B,
  VK_F4 = 0x73,
  VK_NUMLOCK = 0x90,
  VK_LSHIFT = 0xA0,
  VK_RSHIFT = 0xA1,
  VK_LCONTROL = 0xA2,
  VK_RCONTROL = 0xA3,
  VK_LMENU = 0xA4,
  VK_RMENU = 0xA5,
};

// The virtual key of an SDL key (scancode and keycode); 0 for a key without
// one. Letters follow the keyboard layout through the keycode; every other
// key goes by its position. `extended` (may be null) is set for the keys
// Windows flags as extended: right Control and Alt, keypad Enter and divide,
// the arrows and the editing block. Shift, Control and Alt give their
// generic key (16, 17, 18) and, in `side` (may be null), the key of their
// side (160-165); every other key a side of 0.
int32_t Input_VirtualKeyFromSDL(int32_t scancode, int32_t keycode, bool* extended, int32_t* side = nullptr);
