// The gamepad records and the pad table behind the gamepad builtins, shared
// by the files of the two pad families (gamepad_xinput.cpp for the standard
// pads of slots 0-3, gamepad_dinput.cpp for the other controllers of slots
// 4-11) and the mapping strings (gamepad_mapping.cpp). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t GAMEPAD_XINPUT_SLOTS = 4;
inline constexpr int32_t GAMEPAD_DINPUT_SLOTS = 8;
inline constexpr int32_t GAMEPAD_DESCRIPTION_SIZE = 512;

// Index bits a record understands after the slot's own mapping.
inline constexpr int32_t GAMEPAD_AXIS_AS_BUTTON = 0x1000;  // buttons: an axis read as a button
inline constexpr int32_t GAMEPAD_NEGATIVE_HALF = 0x2000;   // ... its negative half
inline constexpr int32_t GAMEPAD_IGNORED_BIT = 0x4000;
inline constexpr int32_t GAMEPAD_BUTTON_AS_AXIS = 0x1000;  // axes: a button read as an axis
inline constexpr int32_t GAMEPAD_INVERTED = 0x8000;        // axes: the value negated

// The gamepad constants gp_face1 ... gp_axisrv.
inline constexpr int32_t GP_FACE1 = 32769, GP_PADR = 32784, GP_AXISLH = 32785, GP_AXISRV = 32788;

class CGamepad {
 public:
  CGamepad(int32_t buttons, int32_t axes);

  void SetCounts(int32_t buttons, int32_t axes);
  // The current values become the previous ones, then these are copied in
  // (as many as the counts).
  void SetValues(const float* buttons, const float* axes);
  void ClearValues();
  // A change posts "gamepad discovered" or "gamepad lost"; a pad that goes
  // has its values cleared.
  void SetConnected(bool connected);
  void SetDescription(const char* text);
  void SetVibration(float left, float right);

  bool Connected() const { return connected_; }
  const char* Description() const { return description_; }
  int32_t GetButtonCount() const { return connected_ ? buttonCount_ : 0; }
  int32_t GetAxisCount() const { return connected_ ? axisCount_ : 0; }
  bool ButtonCheck(int32_t index) const;
  bool ButtonPressed(int32_t index) const;
  bool ButtonReleased(int32_t index) const;
  float ButtonValue(int32_t index) const;
  float AxisValue(int32_t index) const;

  float threshold = 0.5f;
  float deadZone = 0.0f;
  float vibrationLeft = 0.0f, vibrationRight = 0.0f;

 private:
  float AxisAsButton(int32_t index, const std::vector<float>& axes) const;
  // The value an index reads in the current or the previous values.
  float Held(int32_t index, bool previous) const;

  bool connected_ = false;
  int32_t buttonCount_ = 0, axisCount_ = 0;
  std::vector<float> buttons_, previousButtons_, axes_, previousAxes_;
  char description_[GAMEPAD_DESCRIPTION_SIZE + 1] = {};
};

// ---------------------------------------------------------------------------
// The pad table: slot -> record (null entries allowed)
// ---------------------------------------------------------------------------

void Gamepad_SetCount(int32_t count);
int32_t Gamepad_Count();
// The record of a slot, null outside the table.
CGamepad* Gamepad_Get(int32_t slot);
void Gamepad_Put(int32_t slot, CGamepad* pad);
// The slot holding the record, -1 when it is not in the table.
int32_t Gamepad_SlotOf(const CGamepad* pad);
// The back end was started and answers (XInput's library was loaded).
bool Gamepad_BackendStarted();
// Pads are read only while the game's window has the focus (or there is no
// window).
bool Gamepad_WindowActive();

// Button and axis constants to record indices, by slot kind.
int32_t Gamepad_MapButton(int32_t slot, int32_t value);
int32_t Gamepad_MapAxis(int32_t slot, int32_t value);

// ---------------------------------------------------------------------------
// Standard pads (slots 0-3)
// ---------------------------------------------------------------------------

// Makes the four records (16 buttons, 4 axes); the table must hold them.
void XInput_CreatePads();
void XInput_DetectPads();
void XInput_PollPads();
void XInput_FreePads();

// ---------------------------------------------------------------------------
// Other game controllers (slots 4-11)
// ---------------------------------------------------------------------------

void Gamepad_CreatePads();
// Sets the table to 4 + n slots with the standard pads and the pool, gives
// pool records to the first n devices, then detects the standard pads.
void Gamepad_CreateXInputPads(int32_t n);
int32_t DirectInput_Init();
void DirectInput_RefreshDevices();
void DirectInput_Poll();
void DirectInput_Shutdown();

// ---------------------------------------------------------------------------
// Mapping strings
// ---------------------------------------------------------------------------

enum GamepadElementKind : int32_t { GAMEPAD_UNSET = 0, GAMEPAD_AXIS = 1, GAMEPAD_BUTTON = 2, GAMEPAD_HAT = 3 };
inline constexpr int32_t GAMEPAD_ELEMENTS = 21;
// Element indices of the fixed order ("a", "b", "x", "y", ... "back").
enum GamepadElement : int32_t {
  // clang-format off
  GE_A, GE_B, GE_X, GE_Y, GE_LEFTSHOULDER, GE_RIGHTSHOULDER, GE_LEFTTRIGGER, GE_RIGHTTRIGGER, GE_GUIDE,
  GE_START, GE_LEFTSTICK, GE_RIGHTSTICK, GE_DPUP, GE_DPDOWN, GE_DPLEFT, GE_DPRIGHT, GE_LEFTX, GE_LEFTY,
  GE_RIGHTX, GE_RIGHTY, GE_BACK,
  // clang-format on
};
extern const char* const kGamepadElementKeys[GAMEPAD_ELEMENTS];

struct GamepadMapping {
  GamepadMapping* next = nullptr;
  std::string guid, name;
  int32_t platform = -1;  // -1 none given, 0 Windows, 1 Mac OS X, 6 Linux
  struct Element {
    int32_t kind = GAMEPAD_UNSET, index = -1, hatMask = -1;
  } elements[GAMEPAD_ELEMENTS];
};

// One mapping string; the new record goes to the head of the list. Null when
// the text has fewer than two commas.
GamepadMapping* GamepadMapping_Parse(const char* text);
// A block of lines ("#" lines skipped); the number of mappings added.
int32_t GamepadMapping_ParseText(const char* text, size_t length);
// The file from the save area, else from the game's folder; the number added.
int32_t GamepadMapping_LoadFile(const char* name);
// The first mapping for this platform whose GUID is the 16 bytes' digits.
const GamepadMapping* GamepadMapping_Find(const uint8_t guid[16]);
// The list as gamepad_get_hardware_mappings gives it.
std::string GamepadMapping_List();
// Start-up: the built-in text, "gamecontrollerdb.txt", SDL_GAMECONTROLLERCONFIG.
void GamepadMapping_LoadStartup();
void GamepadMapping_FreeAll();
// The platform code mappings are matched against (6, Linux).
inline constexpr int32_t GAMEPAD_THIS_PLATFORM = 6;
