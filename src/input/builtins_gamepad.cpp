// The gamepad builtins: slots, thresholds, buttons, axes, vibration and the
// mapping strings.
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "gamepad.h"
#include "input/input.h"

namespace {

// The record of the slot argument, null for a bad slot.
CGamepad* PadArg(RValue* args) { return Gamepad_Get(Arg_Int32(args, 0)); }

void F_GamepadIsSupported(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultBool(r, Gamepad_IsSupported()); }
void F_GamepadGetDeviceCount(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultReal(r, Gamepad_Count()); }
void F_GamepadIsConnected(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  const CGamepad* pad = PadArg(args);
  ResultBool(r, pad != nullptr && pad->Connected());
}
void F_GamepadGetDescription(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  const CGamepad* pad = PadArg(args);
  ResultText(r, pad != nullptr ? pad->Description() : "");
}
void F_GamepadGetButtonThreshold(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  const CGamepad* pad = PadArg(args);
  ResultReal(r, pad != nullptr ? pad->threshold : 0.0);
}
void F_GamepadSetButtonThreshold(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(r, 0);
  CGamepad* pad = PadArg(args);
  const double value = Arg_Real(args, 1);
  if (value < 0.0 || value > 1.0) {
    RuntimeWarning("Button threshold is outside the accepted range");
    return;
  }
  if (pad != nullptr) pad->threshold = float(value);
}
void F_GamepadGetAxisDeadzone(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  const CGamepad* pad = PadArg(args);
  ResultReal(r, pad != nullptr ? pad->deadZone : 0.0);
}
void F_GamepadSetAxisDeadzone(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(r, 0);
  CGamepad* pad = PadArg(args);
  const double value = Arg_Real(args, 1);
  if (value < 0.0 || value > 1.0) {
    RuntimeWarning("Axis dead zone is outside the accepted range");
    return;
  }
  if (pad != nullptr) pad->deadZone = float(value);
}
void F_GamepadButtonCount(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  const CGamepad* pad = PadArg(args);
  ResultReal(r, pad != nullptr ? pad->GetButtonCount() : 0);
}
void F_GamepadAxisCount(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  const CGamepad* pad = PadArg(args);
  ResultReal(r, pad != nullptr ? pad->GetAxisCount() : 0);
}

// The readers warn once when there is no pad support, then ask the record
// with the slot's own index for the constant.
template <typename Read>
void ReadButton(RValue& r, RValue* args, Read read) {
  Gamepad_WarnUnsupported();
  const int32_t slot = Arg_Int32(args, 0);
  const CGamepad* pad = Gamepad_Get(slot);
  ResultReal(r, pad != nullptr ? double(read(*pad, Gamepad_MapButton(slot, Arg_Int32(args, 1)))) : 0.0);
}
void F_GamepadButtonCheck(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  ReadButton(r, args, [](const CGamepad& pad, int32_t i) { return pad.ButtonCheck(i) ? 1.0f : 0.0f; });
}
void F_GamepadButtonCheckPressed(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  ReadButton(r, args, [](const CGamepad& pad, int32_t i) { return pad.ButtonPressed(i) ? 1.0f : 0.0f; });
}
void F_GamepadButtonCheckReleased(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  ReadButton(r, args, [](const CGamepad& pad, int32_t i) { return pad.ButtonReleased(i) ? 1.0f : 0.0f; });
}
void F_GamepadButtonValue(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  ReadButton(r, args, [](const CGamepad& pad, int32_t i) { return pad.ButtonValue(i); });
}
void F_GamepadAxisValue(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  Gamepad_WarnUnsupported();
  const int32_t slot = Arg_Int32(args, 0);
  const CGamepad* pad = Gamepad_Get(slot);
  ResultReal(r, pad != nullptr ? double(pad->AxisValue(Gamepad_MapAxis(slot, Arg_Int32(args, 1)))) : 0.0);
}
void F_GamepadSetVibration(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  Gamepad_WarnUnsupported();
  ResultReal(r, 0);
  if (CGamepad* pad = PadArg(args)) pad->SetVibration(Arg_Float(args, 1), Arg_Float(args, 2));
}
// No light bar on this platform: the colour is only noted.
void F_GamepadSetColour(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  Gamepad_WarnUnsupported();
  ResultReal(r, 0);
  const uint32_t c = uint32_t(Arg_Int32(args, 1));
  const uint32_t rgb = 0x01000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
  DebugConsole()->Output("setting pad color to 0x%x\n", rgb);
}

void F_GamepadAddMappingFromString(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const char* text = Arg_String(args, 0);
  if (GamepadMapping_Parse(text) == nullptr) OutputConsole()->Output("Unable to parse mapping string - %s\n", text);
}
void F_GamepadAddMappingFromFile(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(r, GamepadMapping_LoadFile(Arg_String(args, 0)));
}
void F_GamepadGetMappings(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultText(r, GamepadMapping_List()); }

const BuiltinSpec kGamepad[] = {
    {"gamepad_is_supported", F_GamepadIsSupported, 0},
    {"gamepad_get_device_count", F_GamepadGetDeviceCount, 0},
    {"gamepad_is_connected", F_GamepadIsConnected, 1},
    {"gamepad_get_description", F_GamepadGetDescription, 1},
    {"gamepad_get_button_threshold", F_GamepadGetButtonThreshold, 1},
    {"gamepad_set_button_threshold", F_GamepadSetButtonThreshold, 2},
    {"gamepad_get_axis_deadzone", F_GamepadGetAxisDeadzone, 1},
    {"gamepad_set_axis_deadzone", F_GamepadSetAxisDeadzone, 2},
    {"gamepad_button_count", F_GamepadButtonCount, 1},
    {"gamepad_button_check", F_GamepadButtonCheck, 2},
    {"gamepad_button_check_pressed", F_GamepadButtonCheckPressed, 2},
    {"gamepad_button_check_released", F_GamepadButtonCheckReleased, 2},
    {"gamepad_button_value", F_GamepadButtonValue, 2},
    {"gamepad_axis_count", F_GamepadAxisCount, 1},
    {"gamepad_axis_value", F_GamepadAxisValue, 2},
    {"gamepad_set_vibration", F_GamepadSetVibration, 3},
    {"gamepad_set_color", F_GamepadSetColour, 2},
    {"gamepad_set_colour", F_GamepadSetColour, 2},
    {"gamepad_add_hardware_mapping_from_string", F_GamepadAddMappingFromString, 1},
    {"gamepad_add_hardware_mapping_from_file", F_GamepadAddMappingFromFile, 1},
    {"gamepad_get_hardware_mappings", F_GamepadGetMappings, 0},
};

}  // namespace

void InitGamepadFunctions() {
  Builtin_RegisterTable(kGamepad);
  GamepadMapping_LoadStartup();
  Gamepad_StartBackend();
}
