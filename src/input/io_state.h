// The keyboard and mouse tables behind the input layer, shared by its files
// (state, recording, virtual keys, dispatch). Other areas use input/input.h.
#pragma once

#include <cstdint>

inline constexpr int32_t IO_KEYS = 256;
inline constexpr int32_t IO_DEVICES = 10;
inline constexpr int32_t IO_BUTTONS = 3;
inline constexpr int32_t IO_TEXT_UNITS = 1025;  // 1,024 characters and a 0 unit
inline constexpr int32_t IO_POINTER_CONTACTS = 128;

// The step state: read by everything during a step, unchanged within it.
struct IO_KeyState {
  uint8_t down[IO_KEYS];
  uint8_t pressed[IO_KEYS];
  uint8_t released[IO_KEYS];
  int32_t currentKey;
  int32_t lastKey;
  uint16_t lastChar;
  uint16_t text[IO_TEXT_UNITS];
  uint8_t mouseDown[IO_DEVICES][IO_BUTTONS];
  uint8_t mousePressed[IO_DEVICES][IO_BUTTONS];
  uint8_t mouseReleased[IO_DEVICES][IO_BUTTONS];
  int32_t mouseButton[IO_DEVICES];
  int32_t mouseLastButton[IO_DEVICES];
  uint8_t wheelUp[IO_DEVICES];
  uint8_t wheelDown[IO_DEVICES];
  int32_t rawX[IO_DEVICES], rawY[IO_DEVICES];  // window client pixels
  int32_t windowMouseX, windowMouseY;          // device 0
  int32_t cursorX, cursorY;                    // screen position, once per step
};

// The message-side copy, written as window messages arrive.
struct IO_MessageState {
  uint8_t down[IO_KEYS];
  uint8_t pressed[IO_KEYS];
  uint8_t released[IO_KEYS];
  int32_t currentKey;
  int32_t lastKey;
  int32_t previousKey;  // the current key before the latest key-down
  uint16_t lastChar;
  uint16_t text[IO_TEXT_UNITS];
  uint8_t mouseDown[IO_BUTTONS];
  uint8_t mousePressed[IO_BUTTONS];
  uint8_t mouseReleased[IO_BUTTONS];
  int32_t mouseButton;
  int32_t mouseLastButton;
  uint8_t wheelUp, wheelDown;
  bool keyArrived;     // a key-down since keyboard_wait began
  bool buttonArrived;  // a button-down since mouse_wait began
};

// One touch or mouse contact; record 0 is the mouse.
struct PointerContact {
  uint32_t state;  // top bit: held
  int32_t x, y;
  int32_t extra[2];
};
inline constexpr uint32_t POINTER_HELD = 0x80000000u;

IO_KeyState& IO_Step();
IO_MessageState& IO_Messages();
// The character count that both copies of the keyboard text share.
int32_t& IO_TextCount();
// The contact table the window messages write, and the frame's copy of it
// that the virtual keys read and clear.
PointerContact* IO_PointerContacts();
PointerContact* IO_PointerContactsStep();

// Recording and playback (io_record.cpp).
bool IO_Playing();
void IO_RecordWriteFrame();
void IO_PlaybackReadFrame();
void IO_OpenRecording();
void IO_CloseRecording();

// Virtual keys (virtual_keys.cpp).
void VirtualKey_CreateTable();
void VirtualKey_FreeTable();
void VirtualKey_Update();

// Joysticks (joystick.cpp).
void Joystick_Shutdown();

// The legacy joysticks' flags word: presence of joysticks 1 and 2, and a
// request to detect them again (set at start-up).
inline constexpr uint32_t JOYSTICK1_PRESENT = 1u, JOYSTICK2_PRESENT = 2u, JOYSTICK_REDETECT = 0x10000u;
uint32_t& Joystick_Flags();
bool Joystick_Read(int32_t joystick, struct JoystickReading* out);
// Whether the joystick event pass found objects with joystick events.
bool Joystick_EventsWanted();
// The next joystick pass looks for such objects again (a new game).
void Joystick_ForgetEventObjects();
bool Joystick_Caps(int32_t joystick, char* name, int32_t nameSize, int32_t* axes, int32_t* buttons, bool* hasPov);
