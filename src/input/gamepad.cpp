// Gamepad records, the pad table, the once-per-step poll and the connection
// events.
#include "gamepad.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/diagnostics.h"
#include "core/program.h"
#include "ds/async.h"
#include "ds/ds.h"
#include "input/input.h"
#include "platform/gamepad.h"
#include "platform/window.h"

namespace {

constexpr int32_t kSystemEvent = 75;

std::vector<CGamepad*> g_table;
bool g_backendStarted = false;
bool g_warned = false;

void PostConnectionEvent(const CGamepad* pad, bool connected) {
  const DS_MapPair pairs[] = {{"event_type", 0, connected ? "gamepad discovered" : "gamepad lost"},
                              {"pad_index", double(Gamepad_SlotOf(pad)), nullptr}};
  Async_PostMapEvent(DS_MapCreateFromPairs(2, pairs), kSystemEvent);
}

bool DirectInputOff() { return Game_Settings().noDirectInput; }

}  // namespace

// ---------------------------------------------------------------------------
// CGamepad
// ---------------------------------------------------------------------------

CGamepad::CGamepad(int32_t buttons, int32_t axes) {
  SetCounts(buttons, axes);
  DebugConsole()->Output("GAMEPAD: %d axis values (last) at 0x%x\n", axes,
                         uint32_t(reinterpret_cast<uintptr_t>(previousAxes_.data())));
}

void CGamepad::SetCounts(int32_t buttons, int32_t axes) {
  buttons = std::max(buttons, 0);
  axes = std::max(axes, 0);
  if (buttons != buttonCount_ || buttons_.empty()) {
    buttonCount_ = buttons;
    buttons_.assign(size_t(buttons), 0.0f);
    previousButtons_.assign(size_t(buttons), 0.0f);
  }
  if (axes != axisCount_ || axes_.empty()) {
    axisCount_ = axes;
    axes_.assign(size_t(axes), 0.0f);
    previousAxes_.assign(size_t(axes), 0.0f);
  }
}

void CGamepad::SetValues(const float* buttons, const float* axes) {
  previousButtons_ = buttons_;
  previousAxes_ = axes_;
  std::copy(buttons, buttons + buttonCount_, buttons_.begin());
  std::copy(axes, axes + axisCount_, axes_.begin());
}

void CGamepad::ClearValues() {
  std::fill(buttons_.begin(), buttons_.end(), 0.0f);
  std::fill(previousButtons_.begin(), previousButtons_.end(), 0.0f);
  std::fill(axes_.begin(), axes_.end(), 0.0f);
  std::fill(previousAxes_.begin(), previousAxes_.end(), 0.0f);
}

void CGamepad::SetConnected(bool connected) {
  if (connected == connected_) return;
  connected_ = connected;
  if (!connected) ClearValues();
  PostConnectionEvent(this, connected);
}

void CGamepad::SetDescription(const char* text) {
  if (text == nullptr) text = "";
  if (std::strncmp(description_, text, GAMEPAD_DESCRIPTION_SIZE) == 0) return;
  std::strncpy(description_, text, GAMEPAD_DESCRIPTION_SIZE);
  description_[GAMEPAD_DESCRIPTION_SIZE] = '\0';
}

void CGamepad::SetVibration(float left, float right) {
  vibrationLeft = std::clamp(left, 0.0f, 1.0f);
  vibrationRight = std::clamp(right, 0.0f, 1.0f);
}

float CGamepad::AxisAsButton(int32_t index, const std::vector<float>& axes) const {
  index &= ~(GAMEPAD_AXIS_AS_BUTTON | GAMEPAD_IGNORED_BIT);
  if (index & GAMEPAD_NEGATIVE_HALF) {
    const int32_t axis = index & ~GAMEPAD_NEGATIVE_HALF;
    if (axis >= axisCount_) return 0.0f;
    const float v = axes[size_t(axis)];
    return v < -deadZone ? std::fabs(v) : 0.0f;
  }
  if (index >= axisCount_) return 0.0f;
  const float v = axes[size_t(index)];
  return v > deadZone ? v : 0.0f;
}

float CGamepad::Held(int32_t index, bool previous) const {
  if (index & GAMEPAD_AXIS_AS_BUTTON) return AxisAsButton(index, previous ? previousAxes_ : axes_);
  if (index >= buttonCount_) return 0.0f;
  return (previous ? previousButtons_ : buttons_)[size_t(index)];
}

bool CGamepad::ButtonCheck(int32_t index) const {
  if (index < 0) return false;
  if (!(index & GAMEPAD_AXIS_AS_BUTTON) && index >= buttonCount_) return false;
  return Held(index, false) >= threshold;
}

bool CGamepad::ButtonPressed(int32_t index) const {
  if (index < 0) return false;
  if (!(index & GAMEPAD_AXIS_AS_BUTTON) && index >= buttonCount_) return false;
  return Held(index, false) >= threshold && Held(index, true) < threshold;
}

bool CGamepad::ButtonReleased(int32_t index) const {
  if (index < 0) return false;
  if (!(index & GAMEPAD_AXIS_AS_BUTTON) && index >= buttonCount_) return false;
  return Held(index, false) < threshold && Held(index, true) >= threshold;
}

float CGamepad::ButtonValue(int32_t index) const { return index < 0 ? 0.0f : Held(index, false); }

float CGamepad::AxisValue(int32_t index) const {
  if (index < 0) return 0.0f;
  if (index & GAMEPAD_BUTTON_AS_AXIS) {
    const int32_t button = index & ~GAMEPAD_BUTTON_AS_AXIS;
    return button < buttonCount_ ? buttons_[size_t(button)] : 0.0f;
  }
  const int32_t axis = index & ~GAMEPAD_INVERTED;
  if (axis >= axisCount_) return 0.0f;
  const float sign = (index & GAMEPAD_INVERTED) ? -1.0f : 1.0f;
  float v = axes_[size_t(axis)];
  const float dz = deadZone;
  if (dz > 0.0f) {
    if (std::fabs(v) < dz) return 0.0f;
    if (dz >= 1.0f) return sign * (v >= 0.0f ? 1.0f : -1.0f);
    v = std::copysign((std::fabs(v) - dz) / (1.0f - dz), v);
  }
  return sign * v;
}

// ---------------------------------------------------------------------------
// The pad table
// ---------------------------------------------------------------------------

void Gamepad_SetCount(int32_t count) {
  DebugConsole()->Output("Attempting to set gamepadcount to %d\n", count);
  g_table.resize(size_t(std::max(count, 0)), nullptr);
}
int32_t Gamepad_Count() { return int32_t(g_table.size()); }
CGamepad* Gamepad_Get(int32_t slot) { return slot >= 0 && slot < Gamepad_Count() ? g_table[size_t(slot)] : nullptr; }
void Gamepad_Put(int32_t slot, CGamepad* pad) {
  if (slot >= 0 && slot < Gamepad_Count()) g_table[size_t(slot)] = pad;
}
int32_t Gamepad_SlotOf(const CGamepad* pad) {
  for (size_t i = 0; i < g_table.size(); ++i) {
    if (g_table[i] == pad) return int32_t(i);
  }
  return -1;
}
bool Gamepad_BackendStarted() { return g_backendStarted; }

bool Gamepad_WindowActive() { return !Window_Exists() || Window_State().focus; }

int32_t Gamepad_MapButton(int32_t slot, int32_t value) {
  if (value < 32768) return value;
  if (slot < GAMEPAD_XINPUT_SLOTS) {
    // gp_face1 ... gp_padr to the bit numbers of the standard pad's word.
    static const int32_t kStandard[] = {12, 13, 14, 15, 8, 9, 10, 11, 5, 4, 6, 7, 0, 1, 2, 3};
    return value >= GP_FACE1 && value <= GP_PADR ? kStandard[value - GP_FACE1] : 0;
  }
  return value >= GP_FACE1 && value <= GP_PADR ? value - GP_FACE1 : value;
}

int32_t Gamepad_MapAxis(int32_t slot, int32_t value) {
  if (value < 32768) return value;
  if (slot < GAMEPAD_XINPUT_SLOTS) {
    // The standard pads report up as positive; the game reads up as negative.
    static const int32_t kStandard[] = {0, 1 | GAMEPAD_INVERTED, 2, 3 | GAMEPAD_INVERTED};
    return value >= GP_AXISLH && value <= GP_AXISRV ? kStandard[value - GP_AXISLH] : 0;
  }
  return value >= GP_AXISLH && value <= GP_AXISRV ? value - GP_AXISLH : value;
}

// ---------------------------------------------------------------------------
// Life and the step
// ---------------------------------------------------------------------------

bool Gamepad_StartBackend() {
  if (!g_backendStarted) g_backendStarted = Pad_Current().start();
  return g_backendStarted;
}

void Gamepad_Init() {
  Gamepad_StartBackend();
  if (Gamepad_Count() > 0) return;
  Gamepad_CreatePads();
  DirectInput_Init();
}

void Gamepad_DeviceChange() {
  XInput_DetectPads();
  if (!DirectInputOff()) DirectInput_RefreshDevices();
}

void Gamepad_Poll() {
  if (!g_backendStarted) return;
  // The back end notices pads that came or went, as the window's
  // device-change message would.
  if (Pad_Current().update()) Gamepad_DeviceChange();
  if (!DirectInputOff()) DirectInput_Poll();
  XInput_PollPads();
}

void Gamepad_PostDiscoveredEvents() {
  for (CGamepad* pad : g_table) {
    if (pad != nullptr && pad->Connected()) PostConnectionEvent(pad, true);
  }
}

bool Gamepad_IsSupported() { return g_backendStarted; }

void Gamepad_WarnUnsupported() {
  if (g_backendStarted || g_warned) return;
  g_warned = true;
  DebugConsole()->Output("!!!!! %s not found. Gamepad support disabled", "xinput1_3.dll");
}

void Gamepad_Shutdown() {
  DirectInput_Shutdown();
  XInput_FreePads();
  g_table.clear();
  if (g_backendStarted) Pad_Current().stop();
  g_backendStarted = false;
  g_warned = false;
  GamepadMapping_FreeAll();
}
