// The SDL-to-virtual-key table.
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/input_keys.h"

namespace {

TEST(WindowKeys, SdlKeysBecomeVirtualKeys) {
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    int32_t key;
    bool extended;
  } cases[] = {
      {SDL_SCANCODE_A, SDLK_a, 'A', false},
      {SDL_SCANCODE_Q, SDLK_a, 'A', false},  // an AZERTY A: the layout's letter
      {SDL_SCANCODE_Z, SDLK_z, 'Z', false},
      {SDL_SCANCODE_1, SDLK_AMPERSAND, '1', false},  // digits by position
      {SDL_SCANCODE_0, SDLK_0, '0', false},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, VK_RETURN, false},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, VK_RETURN, true},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE, false},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, VK_BACK, false},
      {SDL_SCANCODE_SPACE, SDLK_SPACE, 0x20, false},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, 0x25, true},
      {SDL_SCANCODE_UP, SDLK_UP, 0x26, true},
      {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0x27, true},
      {SDL_SCANCODE_DOWN, SDLK_DOWN, 0x28, true},
      {SDL_SCANCODE_F1, SDLK_F1, 0x70, false},
      {SDL_SCANCODE_F12, SDLK_F12, 0x7B, false},
      {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, VK_SHIFT, false},
      {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, VK_SHIFT, false},
      {SDL_SCANCODE_LCTRL, SDLK_LCTRL, VK_CONTROL, false},
      {SDL_SCANCODE_RCTRL, SDLK_RCTRL, VK_CONTROL, true},
      {SDL_SCANCODE_LALT, SDLK_LALT, VK_MENU, false},
      {SDL_SCANCODE_RALT, SDLK_RALT, VK_MENU, true},
      {SDL_SCANCODE_KP_0, SDLK_KP_0, 0x60, false},
      {SDL_SCANCODE_KP_9, SDLK_KP_9, 0x69, false},
      {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 0x6F, true},
      {SDL_SCANCODE_DELETE, SDLK_DELETE, 0x2E, true},
      {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 0xBA, false},
      {SDL_SCANCODE_SEMICOLON, SDLK_m, 'M', false},  // a French M sits there
      {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 0xC0, false},
      {SDL_SCANCODE_MUTE, SDLK_MUTE, 0, false},  // no virtual key
  };
  for (const Case& c : cases) {
    bool extended = !c.extended;
    EXPECT_EQ(Input_VirtualKeyFromSDL(c.scancode, c.keycode, &extended), c.key) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(extended, c.extended) << SDL_GetScancodeName(c.scancode);
  }
  EXPECT_EQ(Input_VirtualKeyFromSDL(SDL_SCANCODE_B, SDLK_b, nullptr), 'B');
}

TEST(WindowKeys, ShiftControlAndAltNameTheirSide) {
  const struct {
    SDL_Scancode scancode;
    int32_t key, side;
  } cases[] = {{SDL_SCANCODE_LSHIFT, VK_SHIFT, VK_LSHIFT},
               {SDL_SCANCODE_RSHIFT, VK_SHIFT, VK_RSHIFT},
               {SDL_SCANCODE_LCTRL, VK_CONTROL, VK_LCONTROL},
               {SDL_SCANCODE_RCTRL, VK_CONTROL, VK_RCONTROL},
               {SDL_SCANCODE_LALT, VK_MENU, VK_LMENU},
               {SDL_SCANCODE_RALT, VK_MENU, VK_RMENU},
               {SDL_SCANCODE_A, 'A', 0},
               {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0}};
  for (const auto& c : cases) {
    int32_t side = -1;
    EXPECT_EQ(Input_VirtualKeyFromSDL(c.scancode, 0, nullptr, &side), c.key) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(side, c.side) << SDL_GetScancodeName(c.scancode);
  }
}

// Every key the game's named constants give a name to has an SDL key.
TEST(WindowKeys, EveryNamedKeyCanBeTyped) {
  std::set<int32_t> reachable;
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    int32_t side = 0;
    if (int32_t key = Input_VirtualKeyFromSDL(scancode, 0, nullptr, &side)) reachable.insert(key);
    if (side != 0) reachable.insert(side);
  }
  std::vector<int32_t> named = {8,  9,  13, 16, 17,  18,  19,  27,  32,  33,  34,  35,  36,  37,  38,  39,
                                40, 44, 45, 46, 106, 107, 109, 110, 111, 144, 160, 161, 162, 163, 164, 165};
  for (int32_t k = 112; k < 124; ++k) named.push_back(k);  // F1-F12
  for (int32_t k = 96; k < 106; ++k) named.push_back(k);   // keypad digits
  for (int32_t k = 'A'; k <= 'Z'; ++k) named.push_back(k);
  for (int32_t k = '0'; k <= '9'; ++k) named.push_back(k);
  for (int32_t key : named) EXPECT_TRUE(reachable.count(key)) << "virtual key " << key;
}

// A slip in the table shows as two keys giving the same virtual key; only
// the pairs Windows itself merges may do so.
TEST(WindowKeys, OnlyKnownPairsShareAVirtualKey) {
  std::map<std::pair<int32_t, bool>, std::vector<std::string>> byKey;
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    bool extended = false;
    if (int32_t key = Input_VirtualKeyFromSDL(scancode, 0, &extended))
      byKey[{key, extended}].push_back(SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode)));
  }
  const std::set<std::vector<std::string>> merged = {{"\\", "#"}, {"Left Shift", "Right Shift"}};
  for (const auto& [key, names] : byKey) {
    if (names.size() > 1) {
      EXPECT_TRUE(merged.count(names)) << "virtual key " << key.first << " from " << names[0] << " and " << names[1];
    }
  }
}

}  // namespace
