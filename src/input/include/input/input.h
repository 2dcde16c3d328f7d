// Input as the game sees it: the keyboard and mouse state of each step (a
// message-side copy that window messages write, moved into the step state
// once per step), the keyboard, joystick and mouse event passes, recording a
// run's input and playing it back, virtual keys and the legacy joysticks.
//
// Key codes are Windows virtual-key numbers (vk_left 37 ...), 0-255; mouse
// buttons are 1 left, 2 right, 3 middle; devices 0-9, of which only device 0
// (the mouse) is fed. Every reader answers 0 outside its table and every
// writer ignores such an index. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ports.h"

class IBuffer;
class IniFile;

// ---------------------------------------------------------------------------
// What the input layer takes from the runner; unset members do nothing.
// ---------------------------------------------------------------------------

#define INPUT_PORTS(PORT)                                                                                \
  /* Device 0's mouse in room coordinates through the view under the pointer. */                         \
  PORT(mouseToRoom, nullptr, void(int32_t windowX, int32_t windowY, int32_t* roomX, int32_t* roomY))     \
  /* Gamepads are read only while the game's window is the active one */                                  \
  /* (unset: active); "-nodirectinput" is a game setting. */                                             \
  PORT(windowActive, nullptr, bool())                                                                    \
  /* The view whose port holds a window point (-1 none), and a window point */                           \
  /* in room coordinates through a given view (unset: the window point). */                              \
  PORT(viewAtPoint, nullptr, int32_t(int32_t windowX, int32_t windowY))                                  \
  PORT(windowToRoomInView, nullptr, void(int32_t view, int32_t windowX, int32_t windowY, int32_t* roomX, \
                                         int32_t* roomY))

struct InputServices {
  INPUT_PORTS(VESK_PORT_MEMBER)
};
InputServices& Input_Services();

// ---------------------------------------------------------------------------
// Life and the step
// ---------------------------------------------------------------------------

// Files of a recording run; with both set, playback wins. Read by IO_Init.
void IO_SetRecordingFiles(const char* recordFile, const char* playbackFile);
void IO_Init();
// Once per step, at its start: the one-step flags cleared, then the step
// state from the playback file or from the message-side copy (plus the
// virtual keys), then the frame written when recording.
void IO_Update();
// Empties the keyboard text, the keyboard and device 0's mouse in both copies.
void IO_Clear();
void IO_Shutdown();
// Sends the window's key, character and mouse messages here.
void IO_AttachWindow();
// Binds what the input gives the areas below it: the world's mouse and
// keyboard variables, and the clearing of input after a runtime error.
void IO_BindServices();
// The frame's copy of the pointer contacts (start of every frame).
void IO_CopyPointerContacts();

// Window-message entry points.
void IO_OnKeyDown(int32_t key, bool repeat);
void IO_OnKeyUp(int32_t key);
void IO_OnChar(uint16_t unit);
void IO_OnMouseButtonDown(int32_t button, int32_t x, int32_t y);
void IO_OnMouseButtonUp(int32_t button, int32_t x, int32_t y);
void IO_OnMouseWheel(bool up);

// ---------------------------------------------------------------------------
// Readers and writers of the step state
// ---------------------------------------------------------------------------

bool IO_KeyDown(int32_t key);
bool IO_KeyPressed(int32_t key);
bool IO_KeyReleased(int32_t key);
// Key 0: no key down; 1: any key down; 2-255 the key; else false. The
// pressed and released forms likewise over their flags.
bool IO_KeyboardCheck(int32_t key);
bool IO_KeyboardCheckPressed(int32_t key);
bool IO_KeyboardCheckReleased(int32_t key);
bool IO_MouseButtonDown(int32_t button, int32_t device);
bool IO_MouseButtonPressed(int32_t button, int32_t device);
bool IO_MouseButtonReleased(int32_t button, int32_t device);
// Button 0 (mb_none): none of 1-3 set; -1 (mb_any): any; 1-3 that button.
bool IO_MouseCheckButton(int32_t button, int32_t device);
bool IO_MouseCheckButtonPressed(int32_t button, int32_t device);
bool IO_MouseCheckButtonReleased(int32_t button, int32_t device);
int32_t IO_MouseButton(int32_t device);
int32_t IO_MouseLastButton(int32_t device);
bool IO_MouseWheelUp(int32_t device);
bool IO_MouseWheelDown(int32_t device);
int32_t IO_GetDeviceRawX(int32_t device);
int32_t IO_GetDeviceRawY(int32_t device);
int32_t IO_GetCurrentKey();
int32_t IO_GetLastKey();
uint16_t IO_GetLastChar();
// UTF-8 of the keyboard text, in one buffer that the next call overwrites.
const char* IO_GetKeyboardString();

void IO_ClearKey(int32_t key);
void IO_ClearKeyboard();
void IO_ClearMouseButton(int32_t button, int32_t device);
void IO_SetMouseButton(int32_t button, int32_t device);
void IO_SetMouseLastButton(int32_t button, int32_t device);
void IO_SetCurrentKey(int32_t key);
void IO_SetLastKey(int32_t key);
// One 8-bit character, sign-extended to 16 bits.
void IO_SetLastChar(int32_t c);
// Up to 1,024 characters of UTF-8 (null: empty), also in the message copy.
void IO_SetKeyboardString(const char* utf8);

// The key map every message's key code passes through.
void IO_SetKeyMap(int32_t index, int32_t code);
int32_t IO_MapKey(int32_t key);
void IO_ResetKeyMap();

// ---------------------------------------------------------------------------
// Event passes (in this order, after the input update)
// ---------------------------------------------------------------------------

void IO_DispatchKeyboardEvents();
void IO_DispatchJoystickEvents();
void IO_DispatchMouseEvents();
// A device's mouse in room coordinates through the view under the pointer
// (the window position without a mapping); (0, 0) outside devices 0-9.
void IO_DeviceMouseToRoom(int32_t device, int32_t* roomX, int32_t* roomY);

// ---------------------------------------------------------------------------
// Virtual keys: screen rectangles that act as a key or a mouse button while
// the held left button lies inside them. Slots 0-127; only 0-31 react.
// ---------------------------------------------------------------------------

struct VirtualKeyDef {
  int32_t x = 0, y = 0, width = 0, height = 0;  // GUI coordinates
  int32_t key = 0;                              // 0: acts as `button`
  int32_t button = 0;
};
// The slot taken, -1 when the table is full.
int32_t VirtualKey_Add(const VirtualKeyDef& def);
void VirtualKey_Free(int32_t slot);
bool VirtualKey_InUse(int32_t slot);
void VirtualKey_SetVisible(int32_t slot, bool visible);
void VirtualKey_ClearAll();
// The shown keys' rectangles in GUI coordinates (right and bottom
// exclusive), in slot order: what the frame draws over the game.
struct VirtualKeyRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
std::vector<VirtualKeyRect> VirtualKey_Shown();
// "IO_VIRTUAL_BUTTONS" and "IO_BUTTON_<n>" of "options.ini".
void VirtualKey_ReadIni(const IniFile& ini);
// The game-state block (marker 851); Load answers false, changing nothing,
// for another marker or a record count the table cannot hold.
bool VirtualKey_Save(IBuffer* buffer);  // false when a field did not fit
bool VirtualKey_Load(IBuffer* buffer);

// ---------------------------------------------------------------------------
// Legacy joysticks 1 and 2 (SDL joysticks 0 and 1): positions 0-65,535,
// centre 32,767.
// ---------------------------------------------------------------------------

struct JoystickReading {
  uint32_t x, y, z, r, u, v;
  uint32_t buttons;  // bit n-1: button n
  uint32_t pov;      // hundredths of a degree; 65,535 centred
};
// The joystick source; tests put their own in place (null: SDL).
struct JoystickSource {
  bool (*read)(int32_t joystick, JoystickReading* out);  // joystick 1 or 2
  bool (*caps)(int32_t joystick, char* name, int32_t nameSize, int32_t* axes, int32_t* buttons, bool* hasPov);
};
void Joystick_SetSource(const JoystickSource* source);
void Joystick_DetectDevices();
// Keypad key code of the stick's direction (101 centre, also without a stick).
int32_t Joystick_Direction(int32_t joystick);

// Registers the keyboard, mouse and joystick builtins in their order; the
// second-generation flag picks the virtual-keyboard or the joystick builtins.
void Input_RegisterBuiltins(bool secondGeneration);

// ---------------------------------------------------------------------------
// Gamepads: slots 0-3 are the standard pads (the platform's game controllers,
// in XInput's layout), slots 4-11 the other game controllers, laid out by
// their mapping strings. Connecting and losing a pad posts the asynchronous
// system event ("gamepad discovered", "gamepad lost" with "pad_index").
// ---------------------------------------------------------------------------

// Registers the gamepad builtins, loads the mapping strings and starts the
// pad back end (the "Gamepad.." family).
void InitGamepadFunctions();
// Starts the pad back end once; false when the platform has no pads.
bool Gamepad_StartBackend();
// Builds the pad table once the window exists (IO_Init runs it).
void Gamepad_Init();
// Once per step (IO_Update runs it): the other controllers, then the
// standard pads; pads that came or went are found first.
void Gamepad_Poll();
// Pads or controllers came or went (the window's device-change message).
void Gamepad_DeviceChange();
// After a game restart: "gamepad discovered" for every connected pad.
void Gamepad_PostDiscoveredEvents();
bool Gamepad_IsSupported();
// Without pad support, notes it on the debug console once per run.
void Gamepad_WarnUnsupported();
void Gamepad_Shutdown();

// ---------------------------------------------------------------------------
// Gestures: tap, double tap, drag, flick, pinch and rotate, recognised from
// the held pointer devices and delivered as Gesture events (type 13) with
// their map in event_data.
// ---------------------------------------------------------------------------

// Registers the gesture settings' builtins (second-generation games).
void InitGestureFunctions();
// Once per step, before the mouse events (the `gestures` service).
void Gesture_Process();
// The map id of the gesture event being delivered; -1 outside one.
int32_t Gesture_EventData();
void Gesture_Shutdown();
