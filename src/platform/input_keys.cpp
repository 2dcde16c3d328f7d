// The one table from SDL scancodes to Windows virtual keys.
#include "input_keys.h"

#include <SDL_keyboard.h>

namespace {

struct KeyEntry {
  SDL_Scancode scancode;
  int32_t key;
  bool extended;
};

// Keys that are not letters: by position.
// Several entries a line, which the formatter would run together.
// clang-format off
#define VESK_KEY_TABLE(X)                                                                                       \
  X(SDL_SCANCODE_1, 0x31, false) X(SDL_SCANCODE_2, 0x32, false) X(SDL_SCANCODE_3, 0x33, false)                   \
  X(SDL_SCANCODE_4, 0x34, false) X(SDL_SCANCODE_5, 0x35, false) X(SDL_SCANCODE_6, 0x36, false)                   \
  X(SDL_SCANCODE_7, 0x37, false) X(SDL_SCANCODE_8, 0x38, false) X(SDL_SCANCODE_9, 0x39, false)                   \
  X(SDL_SCANCODE_0, 0x30, false)                                                                                \
  X(SDL_SCANCODE_RETURN, 0x0D, false) X(SDL_SCANCODE_ESCAPE, 0x1B, false) X(SDL_SCANCODE_BACKSPACE, 0x08, false) \
  X(SDL_SCANCODE_TAB, 0x09, false) X(SDL_SCANCODE_SPACE, 0x20, false)                                           \
  X(SDL_SCANCODE_MINUS, 0xBD, false) X(SDL_SCANCODE_EQUALS, 0xBB, false)                                        \
  X(SDL_SCANCODE_LEFTBRACKET, 0xDB, false) X(SDL_SCANCODE_RIGHTBRACKET, 0xDD, false)                            \
  X(SDL_SCANCODE_BACKSLASH, 0xDC, false) X(SDL_SCANCODE_NONUSHASH, 0xDC, false)                                 \
  X(SDL_SCANCODE_SEMICOLON, 0xBA, false) X(SDL_SCANCODE_APOSTROPHE, 0xDE, false)                                \
  X(SDL_SCANCODE_GRAVE, 0xC0, false) X(SDL_SCANCODE_COMMA, 0xBC, false) X(SDL_SCANCODE_PERIOD, 0xBE, false)      \
  X(SDL_SCANCODE_SLASH, 0xBF, false) X(SDL_SCANCODE_NONUSBACKSLASH, 0xE2, false)                                \
  X(SDL_SCANCODE_CAPSLOCK, 0x14, false)                                                                         \
  X(SDL_SCANCODE_F1, 0x70, false) X(SDL_SCANCODE_F2, 0x71, false) X(SDL_SCANCODE_F3, 0x72, false)               \
  X(SDL_SCANCODE_F4, 0x73, false) X(SDL_SCANCODE_F5, 0x74, false) X(SDL_SCANCODE_F6, 0x75, false)               \
  X(SDL_SCANCODE_F7, 0x76, false) X(SDL_SCANCODE_F8, 0x77, false) X(SDL_SCANCODE_F9, 0x78, false)               \
  X(SDL_SCANCODE_F10, 0x79, false) X(SDL_SCANCODE_F11, 0x7A, false) X(SDL_SCANCODE_F12, 0x7B, false)            \
  X(SDL_SCANCODE_F13, 0x7C, false) X(SDL_SCANCODE_F14, 0x7D, false) X(SDL_SCANCODE_F15, 0x7E, false)            \
  X(SDL_SCANCODE_F16, 0x7F, false) X(SDL_SCANCODE_F17, 0x80, false) X(SDL_SCANCODE_F18, 0x81, false)            \
  X(SDL_SCANCODE_F19, 0x82, false) X(SDL_SCANCODE_F20, 0x83, false) X(SDL_SCANCODE_F21, 0x84, false)            \
  X(SDL_SCANCODE_F22, 0x85, false) X(SDL_SCANCODE_F23, 0x86, false) X(SDL_SCANCODE_F24, 0x87, false)            \
  X(SDL_SCANCODE_PRINTSCREEN, 0x2C, true) X(SDL_SCANCODE_SCROLLLOCK, 0x91, false)                               \
  X(SDL_SCANCODE_PAUSE, 0x13, false) X(SDL_SCANCODE_INSERT, 0x2D, true) X(SDL_SCANCODE_HOME, 0x24, true)         \
  X(SDL_SCANCODE_PAGEUP, 0x21, true) X(SDL_SCANCODE_DELETE, 0x2E, true) X(SDL_SCANCODE_END, 0x23, true)          \
  X(SDL_SCANCODE_PAGEDOWN, 0x22, true) X(SDL_SCANCODE_RIGHT, 0x27, true) X(SDL_SCANCODE_LEFT, 0x25, true)        \
  X(SDL_SCANCODE_DOWN, 0x28, true) X(SDL_SCANCODE_UP, 0x26, true)                                               \
  X(SDL_SCANCODE_NUMLOCKCLEAR, 0x90, true) X(SDL_SCANCODE_KP_DIVIDE, 0x6F, true)                                \
  X(SDL_SCANCODE_KP_MULTIPLY, 0x6A, false) X(SDL_SCANCODE_KP_MINUS, 0x6D, false)                                \
  X(SDL_SCANCODE_KP_PLUS, 0x6B, false) X(SDL_SCANCODE_KP_ENTER, 0x0D, true)                                     \
  X(SDL_SCANCODE_KP_1, 0x61, false) X(SDL_SCANCODE_KP_2, 0x62, false) X(SDL_SCANCODE_KP_3, 0x63, false)          \
  X(SDL_SCANCODE_KP_4, 0x64, false) X(SDL_SCANCODE_KP_5, 0x65, false) X(SDL_SCANCODE_KP_6, 0x66, false)          \
  X(SDL_SCANCODE_KP_7, 0x67, false) X(SDL_SCANCODE_KP_8, 0x68, false) X(SDL_SCANCODE_KP_9, 0x69, false)          \
  X(SDL_SCANCODE_KP_0, 0x60, false) X(SDL_SCANCODE_KP_PERIOD, 0x6E, false)                                      \
  X(SDL_SCANCODE_APPLICATION, 0x5D, true) X(SDL_SCANCODE_LGUI, 0x5B, true) X(SDL_SCANCODE_RGUI, 0x5C, true)      \
  X(SDL_SCANCODE_CLEAR, 0x0C, false) X(SDL_SCANCODE_SELECT, 0x29, false) X(SDL_SCANCODE_EXECUTE, 0x2B, false)    \
  X(SDL_SCANCODE_HELP, 0x2F, false) X(SDL_SCANCODE_SLEEP, 0x5F, false) X(SDL_SCANCODE_SEPARATOR, 0x6C, false)     \
  X(SDL_SCANCODE_LCTRL, VK_LCONTROL, false) X(SDL_SCANCODE_LSHIFT, VK_LSHIFT, false)                            \
  X(SDL_SCANCODE_LALT, VK_LMENU, false) X(SDL_SCANCODE_RCTRL, VK_RCONTROL, true)                                \
  X(SDL_SCANCODE_RSHIFT, VK_RSHIFT, false) X(SDL_SCANCODE_RALT, VK_RMENU, true)
// clang-format on

#define VESK_KEY_ENTRY(scancode, key, extended) {scancode, key, extended},
constexpr KeyEntry kKeys[] = {VESK_KEY_TABLE(VESK_KEY_ENTRY)};
#undef VESK_KEY_ENTRY

}  // namespace

int32_t Input_VirtualKeyFromSDL(int32_t scancode, int32_t keycode, bool* extended, int32_t* side) {
  if (extended != nullptr) *extended = false;
  if (side != nullptr) *side = 0;
  // Letters: the one the layout puts there, else the one printed in the
  // US position.
  if (keycode >= 'a' && keycode <= 'z') return keycode - 'a' + 'A';
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return scancode - SDL_SCANCODE_A + 'A';
  for (const KeyEntry& entry : kKeys) {
    if (entry.scancode == scancode) {
      if (extended != nullptr) *extended = entry.extended;
      // Shift, Control and Alt are reported by their generic key; the table
      // holds their side's key.
      if (entry.key >= VK_LSHIFT && entry.key <= VK_RMENU) {
        if (side != nullptr) *side = entry.key;
        return VK_SHIFT + (entry.key - VK_LSHIFT) / 2;
      }
      return entry.key;
    }
  }
  return 0;
}
