// Pad slots 0-3: the standard pads on the back end's four ports, read once
// per step into their records in XInput's layout (16 buttons, 4 axes).
#include <array>

#include "gamepad.h"
#include "core/program.h"
#include "input/input.h"
#include "platform/gamepad.h"

namespace {

CGamepad* g_pads[GAMEPAD_XINPUT_SLOTS] = {};

// Only with the back end and the container's feature flag (bit 2 asks for
// the standard pads); the slots must also exist (an empty table is left
// alone).
bool Enabled() { return Gamepad_BackendStarted() && (Game_Settings().featureFlags & 4) != 0; }

const char* Description(int32_t subType) {
  switch (subType) {
    case PAD_SUBTYPE_GAMEPAD: return "Xbox 360 Controller (XInput STANDARD GAMEPAD)";
    case PAD_SUBTYPE_WHEEL: return "Xbox 360 Controller (XInput WHEEL)";
    case PAD_SUBTYPE_ARCADE_STICK: return "Xbox 360 Controller (XInput ARCADE STICK)";
    case PAD_SUBTYPE_FLIGHT_STICK: return "Xbox 360 Controller (XInput FLIGHT STICK)";
    case PAD_SUBTYPE_DANCE_PAD: return "Xbox 360 Controller (XInput DANCE PAD)";
    case PAD_SUBTYPE_GUITAR: return "Xbox 360 Controller (XInput GUITAR)";
    case PAD_SUBTYPE_DRUM_KIT: return "Xbox 360 Controller (XInput DRUM KIT)";
    default: return nullptr;
  }
}

void Disconnect(CGamepad* pad) {
  pad->SetDescription("");
  pad->SetConnected(false);
}

void UpdatePad(int32_t port, CGamepad* pad, const PadPortState& state) {
  std::array<float, 16> buttons{};
  for (int32_t i = 0; i < 16; ++i) buttons[size_t(i)] = (state.buttons >> i) & 1 ? 1.0f : 0.0f;
  buttons[10] = state.leftTrigger / 256.0f;
  buttons[11] = state.rightTrigger / 256.0f;
  const float axes[4] = {state.thumbLX / 32768.0f, state.thumbLY / 32768.0f, state.thumbRX / 32768.0f,
                         state.thumbRY / 32768.0f};
  pad->SetValues(buttons.data(), axes);
  Pad_Current().portVibration(port, uint16_t(pad->vibrationLeft * 65535.0f), uint16_t(pad->vibrationRight * 65535.0f));
}

}  // namespace

void XInput_CreatePads() {
  for (int32_t port = 0; port < GAMEPAD_XINPUT_SLOTS; ++port) {
    if (g_pads[port] == nullptr) g_pads[port] = new CGamepad(16, 4);
    Gamepad_Put(port, g_pads[port]);
  }
}

void XInput_FreePads() {
  for (CGamepad*& pad : g_pads) {
    delete pad;
    pad = nullptr;
  }
}

void XInput_DetectPads() {
  if (!Enabled()) return;
  const PadBackend& backend = Pad_Current();
  for (int32_t port = 0; port < GAMEPAD_XINPUT_SLOTS; ++port) {
    CGamepad* pad = Gamepad_Get(port);
    if (pad == nullptr) continue;
    PadPortState state;
    if (!backend.portState(port, &state)) {
      if (pad->Connected()) pad->SetDescription("");
      pad->SetConnected(false);
    } else if (!pad->Connected()) {
      pad->SetConnected(true);
      int32_t subType = PAD_SUBTYPE_UNKNOWN;
      if (backend.portSubType(port, &subType)) {
        if (const char* text = Description(subType)) pad->SetDescription(text);
      }
    }
  }
}

void XInput_PollPads() {
  if (!Enabled() || !Gamepad_WindowActive()) return;
  const PadBackend& backend = Pad_Current();
  for (int32_t port = 0; port < GAMEPAD_XINPUT_SLOTS; ++port) {
    CGamepad* pad = Gamepad_Get(port);
    if (pad == nullptr || !pad->Connected()) continue;
    PadPortState state;
    if (backend.portState(port, &state)) {
      UpdatePad(port, pad, state);
    } else {
      Disconnect(pad);
    }
  }
}
