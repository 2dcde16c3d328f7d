// The keyboard and mouse state: window messages write the message-side copy,
// the input update moves it into the step state once per step.
#include "io_state.h"

#include <cstring>
#include <string>

#include "input/input.h"
#include "input/view_mouse.h"
#include "platform/window.h"
#include "stdlib/utf8.h"

namespace {

IO_KeyState g_step;
IO_MessageState g_messages;
int32_t g_textCount = 0;
int32_t g_keyMap[IO_KEYS];
PointerContact g_contacts[IO_POINTER_CONTACTS];
PointerContact g_contactsStep[IO_POINTER_CONTACTS];
std::string g_keyboardStringUtf8;
// The key map is the identity from the start, before IO_Init runs.
[[maybe_unused]] const bool g_keyMapReady = (IO_ResetKeyMap(), true);

bool ValidKey(int32_t key) { return key >= 0 && key < IO_KEYS; }
bool ValidDevice(int32_t device) { return device >= 0 && device < IO_DEVICES; }
bool ValidButton(int32_t button) { return button >= 1 && button <= IO_BUTTONS; }

// Key codes from messages pass through the key map; -1 when out of range.
int32_t MappedKey(int32_t key) {
  const int32_t mapped = IO_MapKey(key);
  return ValidKey(mapped) ? mapped : -1;
}

void ClearMessageOneStepFlags() {
  std::memset(g_messages.pressed, 0, sizeof g_messages.pressed);
  std::memset(g_messages.released, 0, sizeof g_messages.released);
  g_messages.wheelUp = g_messages.wheelDown = 0;
  std::memset(g_messages.mousePressed, 0, sizeof g_messages.mousePressed);
  std::memset(g_messages.mouseReleased, 0, sizeof g_messages.mouseReleased);
}

// Left and right Shift come from the system's key state, not from messages.
void ReadShiftSides() {
  for (int32_t key : {0xA0, 0xA1}) {
    const bool down = Window_SystemKeyDown(key);
    if (down) {
      g_messages.down[key] = 1;
      if (!g_step.down[key]) g_messages.pressed[key] = 1;
      g_messages.released[key] = 0;
    } else {
      if (g_step.down[key]) g_messages.released[key] = 1;
      g_messages.down[key] = 0;
      g_messages.pressed[key] = 0;
    }
  }
}

void CopyMessageState() {
  const WindowState& window = Window_State();
  g_step.windowMouseX = g_step.rawX[0] = window.mouseX;
  g_step.windowMouseY = g_step.rawY[0] = window.mouseY;
  g_step.cursorX = window.mouseX;
  g_step.cursorY = window.mouseY;
  g_contacts[0].x = window.mouseX;
  g_contacts[0].y = window.mouseY;
  g_contacts[0].extra[1] = 0;
  ReadShiftSides();

  std::memcpy(g_step.text, g_messages.text, sizeof g_step.text);
  g_step.currentKey = g_messages.currentKey;
  g_step.lastKey = g_messages.lastKey;
  g_step.lastChar = g_messages.lastChar;
  std::memcpy(g_step.down, g_messages.down, sizeof g_step.down);
  for (int32_t k = 0; k < IO_KEYS; ++k) {
    g_step.pressed[k] |= g_messages.pressed[k];
    g_step.released[k] |= g_messages.released[k];
  }
  g_step.mouseButton[0] = g_messages.mouseButton;
  g_step.mouseLastButton[0] = g_messages.mouseLastButton;
  g_step.wheelUp[0] = g_messages.wheelUp;
  g_step.wheelDown[0] = g_messages.wheelDown;
  for (int32_t b = 0; b < IO_BUTTONS; ++b) {
    g_step.mouseDown[0][b] = g_messages.mouseDown[b];
    g_step.mousePressed[0][b] |= g_messages.mousePressed[b];
    g_step.mouseReleased[0][b] |= g_messages.mouseReleased[b];
  }
  ClearMessageOneStepFlags();
}

// The window procedure's handlers.
void WindowKeyDown(int32_t key, bool wasDown) { IO_OnKeyDown(key, wasDown); }
bool WindowWheel(bool up, uint32_t, int32_t, int32_t) {
  IO_OnMouseWheel(up);
  return true;
}
void WindowDeviceChange() { Joystick_DetectDevices(); }
const WindowInput kWindowInput{WindowKeyDown,      IO_OnKeyUp,  IO_OnChar, IO_OnMouseButtonDown,
                               IO_OnMouseButtonUp, WindowWheel, IO_Clear,  WindowDeviceChange};

}  // namespace

IO_KeyState& IO_Step() { return g_step; }
IO_MessageState& IO_Messages() { return g_messages; }
int32_t& IO_TextCount() { return g_textCount; }
PointerContact* IO_PointerContacts() { return g_contacts; }
PointerContact* IO_PointerContactsStep() { return g_contactsStep; }

// ---------------------------------------------------------------------------
// Life and the step
// ---------------------------------------------------------------------------

void IO_Init() {
  std::memset(g_contactsStep, 0, sizeof g_contactsStep);
  IO_Clear();
  IO_ResetKeyMap();
  IO_OpenRecording();
  VirtualKey_CreateTable();
  Gamepad_Init();
}

void IO_Update() {
  std::memset(g_step.pressed, 0, sizeof g_step.pressed);
  std::memset(g_step.released, 0, sizeof g_step.released);
  std::memset(g_step.wheelUp, 0, sizeof g_step.wheelUp);
  std::memset(g_step.wheelDown, 0, sizeof g_step.wheelDown);
  std::memset(g_step.mousePressed, 0, sizeof g_step.mousePressed);
  std::memset(g_step.mouseReleased, 0, sizeof g_step.mouseReleased);
  if (IO_Playing()) {
    IO_PlaybackReadFrame();
  } else {
    CopyMessageState();
    VirtualKey_Update();
  }
  IO_RecordWriteFrame();
  Gamepad_Poll();
}

void IO_Clear() {
  g_step.text[0] = 0;
  std::memcpy(g_messages.text, g_step.text, sizeof g_messages.text);
  g_textCount = 0;
  IO_ClearKeyboard();
  g_step.mouseButton[0] = g_step.mouseLastButton[0] = 0;
  g_step.wheelUp[0] = g_step.wheelDown[0] = 0;
  std::memset(g_step.mouseDown[0], 0, IO_BUTTONS);
  std::memset(g_step.mousePressed[0], 0, IO_BUTTONS);
  std::memset(g_step.mouseReleased[0], 0, IO_BUTTONS);
  g_messages.mouseButton = g_messages.mouseLastButton = 0;
  g_messages.wheelUp = g_messages.wheelDown = 0;
  std::memset(g_messages.mouseDown, 0, IO_BUTTONS);
  std::memset(g_messages.mousePressed, 0, IO_BUTTONS);
  std::memset(g_messages.mouseReleased, 0, IO_BUTTONS);
}

void IO_Shutdown() {
  Joystick_Shutdown();
  Gamepad_Shutdown();
  Gesture_Shutdown();
  IO_CloseRecording();
  VirtualKey_FreeTable();
}

void IO_AttachWindow() { Window_Input() = kWindowInput; }

void IO_CopyPointerContacts() { std::memcpy(g_contactsStep, g_contacts, sizeof g_contacts); }

// ---------------------------------------------------------------------------
// Window messages
// ---------------------------------------------------------------------------

void IO_OnKeyDown(int32_t code, bool repeat) {
  const int32_t key = MappedKey(code);
  if (key < 0) return;
  if (g_messages.previousKey != g_messages.currentKey) g_messages.previousKey = g_messages.currentKey;
  g_messages.lastKey = g_messages.currentKey = key;
  if (!g_messages.down[key] && !repeat) g_messages.pressed[key] = 1;
  g_messages.down[key] = 1;
  g_messages.keyArrived = true;
}

void IO_OnKeyUp(int32_t code) {
  const int32_t key = MappedKey(code);
  if (key < 0) return;
  if (key == g_messages.currentKey) {
    const int32_t previous = g_messages.previousKey;
    const bool previousHeld = ValidKey(previous) && g_messages.down[previous] && previous != key;
    g_messages.currentKey = previousHeld ? previous : 0;
  }
  g_messages.down[key] = 0;
  g_messages.released[key] = 1;
}

void IO_OnChar(uint16_t unit) {
  g_messages.lastChar = unit;
  // Text that fills the buffer starts again, empty, so that the count and
  // the terminator always agree.
  if (g_textCount >= IO_TEXT_UNITS - 2) {
    g_textCount = 0;
    g_messages.text[0] = 0;
  }
  if (unit == 8 && g_textCount > 0) {
    --g_textCount;
    g_messages.text[g_textCount] = 0;
  } else if (unit < 32) {
    g_messages.text[g_textCount] = 0;
  } else {
    g_messages.text[g_textCount++] = unit;
    g_messages.text[g_textCount] = 0;
  }
}

void IO_OnMouseButtonDown(int32_t button, int32_t x, int32_t y) {
  if (!ValidButton(button)) return;
  const int32_t b = button - 1;
  if (!g_messages.mouseDown[b]) g_messages.mousePressed[b] = 1;
  g_messages.mouseDown[b] = 1;
  g_messages.mouseButton = g_messages.mouseLastButton = button;
  g_messages.buttonArrived = true;
  if (button == 1)
    g_contacts[0] = PointerContact{POINTER_HELD | 3u, x, y, {g_contacts[0].extra[0], g_contacts[0].extra[1]}};
}

void IO_OnMouseButtonUp(int32_t button, int32_t x, int32_t y) {
  if (!ValidButton(button)) return;
  const int32_t b = button - 1;
  g_messages.mouseButton = 0;
  g_messages.mouseDown[b] = 0;
  g_messages.mousePressed[b] = 0;
  g_messages.mouseReleased[b] = 1;
  if (button == 1) {
    g_contacts[0].state = 0;
    g_contacts[0].x = x;
    g_contacts[0].y = y;
  }
}

void IO_OnMouseWheel(bool up) {
  if (up) {
    g_messages.wheelUp = 1;
  } else {
    g_messages.wheelDown = 1;
  }
}

// ---------------------------------------------------------------------------
// Readers
// ---------------------------------------------------------------------------

bool IO_KeyDown(int32_t key) { return ValidKey(key) && g_step.down[key]; }
bool IO_KeyPressed(int32_t key) { return ValidKey(key) && g_step.pressed[key]; }
bool IO_KeyReleased(int32_t key) { return ValidKey(key) && g_step.released[key]; }

namespace {
// vk_nokey (0) and vk_anykey (1) over one flag table.
bool CheckKeyTable(const uint8_t* flags, int32_t key) {
  if (key == 0 || key == 1) {
    bool any = false;
    for (int32_t k = 0; k < IO_KEYS && !any; ++k) any = flags[k] != 0;
    return key == 1 ? any : !any;
  }
  return ValidKey(key) && flags[key];
}

// mb_none (0), mb_any (-1) and buttons 1-3 over one device's flags.
bool CheckButtonTable(const uint8_t (*flags)[IO_BUTTONS], int32_t button, int32_t device) {
  if (!ValidDevice(device)) return false;
  const uint8_t* f = flags[device];
  const bool any = f[0] || f[1] || f[2];
  if (button == 0) return !any;
  if (button == -1) return any;
  return ValidButton(button) && f[button - 1];
}
}  // namespace

bool IO_KeyboardCheck(int32_t key) { return CheckKeyTable(g_step.down, key); }
bool IO_KeyboardCheckPressed(int32_t key) { return CheckKeyTable(g_step.pressed, key); }
bool IO_KeyboardCheckReleased(int32_t key) { return CheckKeyTable(g_step.released, key); }

bool IO_MouseButtonDown(int32_t button, int32_t device) {
  return ValidButton(button) && CheckButtonTable(g_step.mouseDown, button, device);
}
bool IO_MouseButtonPressed(int32_t button, int32_t device) {
  return ValidButton(button) && CheckButtonTable(g_step.mousePressed, button, device);
}
bool IO_MouseButtonReleased(int32_t button, int32_t device) {
  return ValidButton(button) && CheckButtonTable(g_step.mouseReleased, button, device);
}
bool IO_MouseCheckButton(int32_t button, int32_t device) { return CheckButtonTable(g_step.mouseDown, button, device); }
bool IO_MouseCheckButtonPressed(int32_t button, int32_t device) {
  return CheckButtonTable(g_step.mousePressed, button, device);
}
bool IO_MouseCheckButtonReleased(int32_t button, int32_t device) {
  return CheckButtonTable(g_step.mouseReleased, button, device);
}
int32_t IO_MouseButton(int32_t device) { return ValidDevice(device) ? g_step.mouseButton[device] : 0; }
int32_t IO_MouseLastButton(int32_t device) { return ValidDevice(device) ? g_step.mouseLastButton[device] : 0; }
bool IO_MouseWheelUp(int32_t device) { return ValidDevice(device) && g_step.wheelUp[device]; }
bool IO_MouseWheelDown(int32_t device) { return ValidDevice(device) && g_step.wheelDown[device]; }
int32_t IO_GetDeviceRawX(int32_t device) { return ValidDevice(device) ? g_step.rawX[device] : 0; }
int32_t IO_GetDeviceRawY(int32_t device) { return ValidDevice(device) ? g_step.rawY[device] : 0; }
int32_t IO_GetCurrentKey() { return g_step.currentKey; }
int32_t IO_GetLastKey() { return g_step.lastKey; }
uint16_t IO_GetLastChar() { return g_step.lastChar; }

const char* IO_GetKeyboardString() {
  std::string& out = g_keyboardStringUtf8;
  out.clear();
  for (int32_t i = 0; i < IO_TEXT_UNITS && g_step.text[i] != 0; ++i) {
    char bytes[4];
    char* end = bytes;
    UTF8_EncodeChar(&end, g_step.text[i]);
    out.append(bytes, end);
  }
  return out.c_str();
}

void IO_DeviceMouseToRoom(int32_t device, int32_t* roomX, int32_t* roomY) {
  *roomX = *roomY = 0;
  if (!ValidDevice(device)) return;
  *roomX = g_step.rawX[device];
  *roomY = g_step.rawY[device];
  IO_WindowToRoom(g_step.rawX[device], g_step.rawY[device], roomX, roomY);
}

// ---------------------------------------------------------------------------
// Writers
// ---------------------------------------------------------------------------

void IO_ClearKey(int32_t key) {
  if (!ValidKey(key)) return;
  g_step.down[key] = g_step.pressed[key] = g_step.released[key] = 0;
  g_messages.down[key] = g_messages.pressed[key] = g_messages.released[key] = 0;
}

void IO_ClearKeyboard() {
  g_step.currentKey = g_step.lastKey = 0;
  g_step.lastChar = 0;
  g_messages.currentKey = g_messages.lastKey = 0;
  g_messages.lastChar = 0;
  for (uint8_t* table :
       {g_step.down, g_step.pressed, g_step.released, g_messages.down, g_messages.pressed, g_messages.released}) {
    std::memset(table, 0, IO_KEYS);
  }
}

void IO_ClearMouseButton(int32_t button, int32_t device) {
  if (!ValidButton(button) || !ValidDevice(device)) return;
  const int32_t b = button - 1;
  g_step.mouseDown[device][b] = g_step.mousePressed[device][b] = g_step.mouseReleased[device][b] = 0;
  if (device == 0) g_messages.mouseDown[b] = g_messages.mousePressed[b] = g_messages.mouseReleased[b] = 0;
}

void IO_SetMouseButton(int32_t button, int32_t device) {
  if (ValidButton(button) && ValidDevice(device)) g_step.mouseButton[device] = button;
}
void IO_SetMouseLastButton(int32_t button, int32_t device) {
  if (ValidButton(button) && ValidDevice(device)) g_step.mouseLastButton[device] = button;
}
void IO_SetCurrentKey(int32_t key) {
  if (ValidKey(key)) g_step.currentKey = key;
}
void IO_SetLastKey(int32_t key) {
  g_step.lastKey = g_messages.lastKey = key;
  g_messages.currentKey = 0;
}
void IO_SetLastChar(int32_t c) {
  const auto unit = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(c)));
  g_step.lastChar = g_messages.lastChar = unit;
}

void IO_SetKeyboardString(const char* utf8) {
  int32_t count = 0;
  if (utf8 != nullptr) {
    const char* p = utf8;
    while (*p != 0 && count < IO_TEXT_UNITS - 1) g_step.text[count++] = static_cast<uint16_t>(UTF8_DecodeChar(&p));
  }
  g_step.text[count] = 0;
  g_textCount = count;
  std::memcpy(g_messages.text, g_step.text, sizeof g_messages.text);
}

void IO_SetKeyMap(int32_t index, int32_t code) {
  if (ValidKey(index)) g_keyMap[index] = code;
}
int32_t IO_MapKey(int32_t key) { return ValidKey(key) ? g_keyMap[key] : key; }
void IO_ResetKeyMap() {
  for (int32_t i = 0; i < IO_KEYS; ++i) g_keyMap[i] = i;
}
