// The keyboard, mouse and joystick builtins of the interaction family.
#include <SDL_keyboard.h>

#include "core/builtins.h"
#include "input/input.h"
#include "io_state.h"
#include "platform/thread.h"
#include "platform/window.h"

namespace {

// Pumps the window's messages; false when there is no window whose
// messages could bring input.
bool Pump() {
  if (!Window_Exists()) return false;
  Window_ProcessMessages();
  return Window_Exists();
}

// ---------------------------------------------------------------------------
// Keyboard
// ---------------------------------------------------------------------------

bool NumLockOn() { return (SDL_GetModState() & KMOD_NUM) != 0; }

void F_KeyboardGetNumlock(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultBool(result, NumLockOn()); }
void F_KeyboardSetNumlock(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const bool wanted = Arg_Bool(args, 0);
  if (wanted == NumLockOn()) return;
  SDL_SetModState(static_cast<SDL_Keymod>(SDL_GetModState() ^ KMOD_NUM));
  IO_OnKeyDown(144, false);
  IO_OnKeyUp(144);
}
// A key sent as if typed: it reaches the state as the window's messages do.
void F_KeyboardKeyPress(RValue&, CInstance*, CInstance*, int, RValue* args) { IO_OnKeyDown(Arg_Int32(args, 0), false); }
void F_KeyboardKeyRelease(RValue&, CInstance*, CInstance*, int, RValue* args) { IO_OnKeyUp(Arg_Int32(args, 0)); }
void F_KeyboardSetMap(RValue&, CInstance*, CInstance*, int, RValue* args) {
  IO_SetKeyMap(Arg_Int32(args, 0), Arg_Int32(args, 1));
}
void F_KeyboardGetMap(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, IO_MapKey(Arg_Int32(args, 0)));
}
void F_KeyboardUnsetMap(RValue&, CInstance*, CInstance*, int, RValue*) { IO_ResetKeyMap(); }
void F_KeyboardCheck(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultBool(result, IO_KeyboardCheck(Arg_Int32(args, 0)));
}
void F_KeyboardCheckPressed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultBool(result, IO_KeyboardCheckPressed(Arg_Int32(args, 0)));
}
void F_KeyboardCheckReleased(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultBool(result, IO_KeyboardCheckReleased(Arg_Int32(args, 0)));
}
void F_KeyboardCheckDirect(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultBool(result, Window_SystemKeyDown(Arg_Int32(args, 0)));
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

void F_MouseCheckButton(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultBool(result, IO_MouseCheckButton(Arg_Int32(args, 0), 0));
}
void F_MouseCheckButtonPressed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultBool(result, IO_MouseCheckButtonPressed(Arg_Int32(args, 0), 0));
}
void F_MouseCheckButtonReleased(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultBool(result, IO_MouseCheckButtonReleased(Arg_Int32(args, 0), 0));
}
void F_MouseWheelUp(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultBool(result, IO_MouseWheelUp(0)); }
void F_MouseWheelDown(RValue& result, CInstance*, CInstance*, int, RValue*) {
  ResultBool(result, IO_MouseWheelDown(0));
}

// No on-screen keyboard on this platform; the result is left as it is.
void F_KeyboardVirtual(RValue&, CInstance*, CInstance*, int, RValue*) {}

// ---------------------------------------------------------------------------
// Joysticks
// ---------------------------------------------------------------------------

int32_t JoystickArg(RValue* args) { return Arg_Int32(args, 0) == 2 ? 2 : 1; }

struct Caps {
  bool ok;
  char name[260];
  int32_t axes, buttons;
  bool hasPov;
};
Caps ReadCaps(RValue* args) {
  Caps c{};
  c.ok = Joystick_Caps(JoystickArg(args), c.name, sizeof c.name, &c.axes, &c.buttons, &c.hasPov);
  return c;
}

void F_JoystickExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  JoystickReading r;
  ResultBool(result, Joystick_Read(JoystickArg(args), &r));
}
void F_JoystickDirection(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Joystick_Direction(JoystickArg(args)));
}
void F_JoystickName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const Caps c = ReadCaps(args);
  ResultText(result, c.ok ? c.name : "");
}
void F_JoystickAxes(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const Caps c = ReadCaps(args);
  ResultReal(result, c.ok ? c.axes : 0);
}
void F_JoystickButtons(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const Caps c = ReadCaps(args);
  ResultReal(result, c.ok ? c.buttons : 0);
}
void F_JoystickHasPov(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const Caps c = ReadCaps(args);
  ResultBool(result, c.ok && c.hasPov);
}
void F_JoystickCheckButton(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t button = Arg_Int32(args, 1);
  JoystickReading r;
  const bool held = button >= 1 && button <= 32 && Joystick_Read(JoystickArg(args), &r) &&
                    (r.buttons & (1u << (button - 1))) != 0;
  ResultBool(result, held);
}

// One axis as -1 to 1; 0 without a joystick.
template <uint32_t JoystickReading::*Axis>
void F_JoystickAxis(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  JoystickReading r;
  ResultReal(result, Joystick_Read(JoystickArg(args), &r) ? r.*Axis / 32767.0 - 1.0 : 0.0);
}
void F_JoystickPov(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  JoystickReading r;
  double degrees = -1;
  if (Joystick_Read(JoystickArg(args), &r)) degrees = r.pov / 100.0;
  ResultReal(result, degrees > 360 ? -1 : degrees);
}

// ---------------------------------------------------------------------------
// Clearing and waiting
// ---------------------------------------------------------------------------

void F_KeyboardClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Pump();
  IO_ClearKey(Arg_Int32(args, 0));
}
void F_MouseClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Pump();
  const int32_t button = Arg_Int32(args, 0);
  if (button == -1) {
    for (int32_t b = 1; b <= IO_BUTTONS; ++b) IO_ClearMouseButton(b, 0);
  } else {
    IO_ClearMouseButton(button, 0);
  }
}
void F_IoClear(RValue&, CInstance*, CInstance*, int, RValue*) {
  Pump();
  IO_Clear();
}
void F_IoHandle(RValue&, CInstance*, CInstance*, int, RValue*) { Pump(); }

bool g_doubleClick = true;
void F_DeviceMouseDbclickEnable(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc >= 1) g_doubleClick = Arg_Bool(args, 0);
}

// Waits for input that the window's messages bring; without a window to pump
// none can come, so the wait ends at once.
void WaitFor(bool IO_MessageState::*arrived) {
  IO_Messages().*arrived = false;
  while (Pump() && !(IO_Messages().*arrived)) Thread_Sleep(50);
}
void F_KeyboardWait(RValue&, CInstance*, CInstance*, int, RValue*) {
  IO_SetLastKey(0);
  WaitFor(&IO_MessageState::keyArrived);
}
void F_MouseWait(RValue&, CInstance*, CInstance*, int, RValue*) {
  IO_Step().mouseLastButton[0] = 0;
  IO_Messages().mouseLastButton = 0;
  WaitFor(&IO_MessageState::buttonArrived);
}

void F_Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

const BuiltinSpec kKeyboardMouse[] = {
    {"keyboard_get_numlock", F_KeyboardGetNumlock, 0, false},
    {"keyboard_set_numlock", F_KeyboardSetNumlock, 1, false},
    {"keyboard_key_press", F_KeyboardKeyPress, 1, false},
    {"keyboard_key_release", F_KeyboardKeyRelease, 1, false},
    {"keyboard_set_map", F_KeyboardSetMap, 2, false},
    {"keyboard_get_map", F_KeyboardGetMap, 1, false},
    {"keyboard_unset_map", F_KeyboardUnsetMap, 0, false},
    {"keyboard_check", F_KeyboardCheck, 1, false},
    {"keyboard_check_pressed", F_KeyboardCheckPressed, 1, false},
    {"keyboard_check_released", F_KeyboardCheckReleased, 1, false},
    {"keyboard_check_direct", F_KeyboardCheckDirect, 1, false},
    {"mouse_check_button", F_MouseCheckButton, 1, false},
    {"mouse_check_button_pressed", F_MouseCheckButtonPressed, 1, false},
    {"mouse_check_button_released", F_MouseCheckButtonReleased, 1, false},
    {"mouse_wheel_up", F_MouseWheelUp, 0, false},
    {"mouse_wheel_down", F_MouseWheelDown, 0, false},
};

const BuiltinSpec kVirtualKeyboard[] = {
    {"keyboard_virtual_show", F_KeyboardVirtual, 4, false},
    {"keyboard_virtual_hide", F_KeyboardVirtual, 0, false},
    {"keyboard_virtual_status", F_KeyboardVirtual, 0, false},
    {"keyboard_virtual_height", F_KeyboardVirtual, 0, false},
};

const BuiltinSpec kJoysticks[] = {
    {"joystick_exists", F_JoystickExists, 1, false},
    {"joystick_direction", F_JoystickDirection, 1, false},
    {"joystick_name", F_JoystickName, 1, false},
    {"joystick_axes", F_JoystickAxes, 1, false},
    {"joystick_buttons", F_JoystickButtons, 1, false},
    {"joystick_has_pov", F_JoystickHasPov, 1, false},
    {"joystick_check_button", F_JoystickCheckButton, 2, false},
    {"joystick_xpos", F_JoystickAxis<&JoystickReading::x>, 1, false},
    {"joystick_ypos", F_JoystickAxis<&JoystickReading::y>, 1, false},
    {"joystick_zpos", F_JoystickAxis<&JoystickReading::z>, 1, false},
    {"joystick_rpos", F_JoystickAxis<&JoystickReading::r>, 1, false},
    {"joystick_upos", F_JoystickAxis<&JoystickReading::u>, 1, false},
    {"joystick_vpos", F_JoystickAxis<&JoystickReading::v>, 1, false},
    {"joystick_pov", F_JoystickPov, 1, false},
};

const BuiltinSpec kClearAndWait[] = {
    {"keyboard_clear", F_KeyboardClear, 1, false},
    {"mouse_clear", F_MouseClear, 1, false},
    {"io_clear", F_IoClear, 0, false},
    {"io_handle", F_IoHandle, 0, false},
    {"device_mouse_dbclick_enable", F_DeviceMouseDbclickEnable, 0, false},
    {"keyboard_wait", F_KeyboardWait, 0, false},
    {"mouse_wait", F_MouseWait, 0, false},
    {"browser_input_capture", F_Nothing, 1, false},
    {"gpio_set", F_Nothing, 2, false},
    {"gpio_clear", F_Nothing, 1, false},
    {"gpio_get", F_Nothing, 1, false},
    {"gpio_set_mode", F_Nothing, 2, false},
    {"F_GPIO_Set_Function", F_Nothing, 2, false},
};

}  // namespace

void Input_RegisterBuiltins(bool secondGeneration) {
  Builtin_RegisterTable(kKeyboardMouse);
  if (secondGeneration) {
    Builtin_RegisterTable(kVirtualKeyboard);
  } else {
    Builtin_RegisterTable(kJoysticks);
  }
  Builtin_RegisterTable(kClearAndWait);
  if (secondGeneration) InitGestureFunctions();
}
