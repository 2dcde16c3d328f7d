// The keyboard, joystick and mouse event passes of each step, run after the
// input update in that order.
#include "io_state.h"
#include "core/program.h"
#include "input/input.h"
#include "world/movement.h"
#include "world/events.h"
#include "world/instance.h"

namespace {

constexpr int32_t kKeyboard = 5, kMouse = 6, kKeyPress = 9, kKeyRelease = 10;
constexpr int32_t kMouseEnter = 10, kMouseLeave = 11;

int32_t g_mouseRoomX = 0, g_mouseRoomY = 0;
int32_t g_previousMouseRoomX = 0, g_previousMouseRoomY = 0;

struct PassContext {
  int32_t type, subtype;
  bool atPoint;
};

void PerformOn(CInstance* instance, void* context) {
  const auto* pass = static_cast<const PassContext*>(context);
  if (pass->atPoint &&
      !Instance_CollisionPoint(instance, static_cast<float>(g_mouseRoomX), static_cast<float>(g_mouseRoomY), true))
    return;
  Instance_PerformEvent(instance, instance, pass->type, pass->subtype);
}

// The event on every eligible instance of the objects that have it.
void EventPass(int32_t type, int32_t subtype) {
  PassContext pass{type, subtype, false};
  Event_ForEachListed(type, subtype, Event_BeginPass(), PerformOn, &pass);
}

// A mouse event for the instances under the mouse only.
void MouseEventPassAtPoint(int32_t subtype) {
  PassContext pass{kMouse, subtype, true};
  Event_ForEachListed(kMouse, subtype, Event_BeginPass(), PerformOn, &pass);
}

void TestMouseOver(CInstance* instance, void* context) {
  const uint64_t stamp = *static_cast<const uint64_t*>(context);
  if (instance->mouseTestPass == stamp) return;
  const bool inside =
      Instance_CollisionPoint(instance, static_cast<float>(g_mouseRoomX), static_cast<float>(g_mouseRoomY), true);
  const uint8_t state = inside ? 1 : 2;
  const uint8_t old = instance->mouseOver & 3;
  instance->mouseOver = static_cast<uint8_t>(state | ((state ^ old) << 2));
  instance->mouseTestPass = stamp;
}

void EnterIfEntered(CInstance* instance, void*) {
  if ((instance->mouseOver & 4) && (instance->mouseOver & 1))
    Instance_PerformEvent(instance, instance, kMouse, kMouseEnter);
}
void LeaveIfLeft(CInstance* instance, void*) {
  if ((instance->mouseOver & 8) && (instance->mouseOver & 2))
    Instance_PerformEvent(instance, instance, kMouse, kMouseLeave);
}

void MouseEnterLeave() {
  uint64_t stamp = Event_BeginPass();
  Event_ForEachListed(kMouse, kMouseEnter, stamp, TestMouseOver, &stamp);
  Event_ForEachListed(kMouse, kMouseLeave, stamp, TestMouseOver, &stamp);
  Event_ForEachListed(kMouse, kMouseEnter, Event_BeginPass(), EnterIfEntered, nullptr);
  Event_ForEachListed(kMouse, kMouseLeave, Event_BeginPass(), LeaveIfLeft, nullptr);
}

void HeldButtonEvents() {
  bool any = false;
  for (int32_t button = 1; button <= IO_BUTTONS; ++button) {
    if (!IO_MouseButtonDown(button, 0) && !IO_MouseButtonPressed(button, 0)) continue;
    any = true;
    MouseEventPassAtPoint(button - 1);
    EventPass(kMouse, button + 49);
  }
  if (!any) MouseEventPassAtPoint(3);
}

}  // namespace

void IO_DispatchKeyboardEvents() {
  bool any = false, anyPressed = false, anyReleased = false;
  for (int32_t key = 8; key < IO_KEYS; ++key) {
    if (IO_KeyDown(key) || IO_KeyPressed(key)) {
      EventPass(kKeyboard, key);
      any = true;
      if (IO_KeyPressed(key)) {
        EventPass(kKeyPress, key);
        anyPressed = true;
      }
    }
    if (IO_KeyReleased(key)) {
      EventPass(kKeyRelease, key);
      anyReleased = true;
    }
  }
  EventPass(kKeyboard, any ? 1 : 0);
  EventPass(kKeyPress, anyPressed ? 1 : 0);
  EventPass(kKeyRelease, anyReleased ? 1 : 0);
}

void IO_DispatchMouseEvents() {
  Gesture_Process();
  g_previousMouseRoomX = g_mouseRoomX;
  g_previousMouseRoomY = g_mouseRoomY;
  IO_DeviceMouseToRoom(0, &g_mouseRoomX, &g_mouseRoomY);
  // Containers of major version 2 or later run the held-button events after
  // the press events.
  const bool heldAfterPress = Game_Settings().majorVersion >= 2;
  if (!heldAfterPress) HeldButtonEvents();
  for (int32_t button = 1; button <= IO_BUTTONS; ++button) {
    if (!IO_MouseButtonPressed(button, 0)) continue;
    MouseEventPassAtPoint(button + 3);
    EventPass(kMouse, 12);
    EventPass(kMouse, button + 52);
  }
  if (heldAfterPress) HeldButtonEvents();
  for (int32_t button = 1; button <= IO_BUTTONS; ++button) {
    if (!IO_MouseButtonReleased(button, 0)) continue;
    MouseEventPassAtPoint(button + 6);
    EventPass(kMouse, 13);
    EventPass(kMouse, button + 55);
  }
  MouseEnterLeave();
  if (IO_MouseWheelUp(0)) EventPass(kMouse, 60);
  if (IO_MouseWheelDown(0)) EventPass(kMouse, 61);
}

// ---------------------------------------------------------------------------
// Joystick events
// ---------------------------------------------------------------------------

namespace {
// Whether some object has a joystick event: -1 until the first pass asks.
int32_t g_joystickEventsWanted = -1;

bool AnyJoystickEvent() {
  const int32_t ranges[][2] = {{16, 19}, {21, 28}, {31, 34}, {36, 43}};
  for (const auto& range : ranges) {
    for (int32_t s = range[0]; s <= range[1]; ++s) {
      if (ObjectLists_Get(kMouse, s).count > 0) return true;
    }
  }
  return false;
}

void JoystickPasses(int32_t joystick, int32_t directionBase, int32_t buttonBase) {
  JoystickReading r;
  if (!Joystick_Read(joystick, &r)) return;
  if (r.x < 20000) EventPass(kMouse, directionBase);
  if (r.x > 44000) EventPass(kMouse, directionBase + 1);
  if (r.y < 20000) EventPass(kMouse, directionBase + 2);
  if (r.y > 44000) EventPass(kMouse, directionBase + 3);
  for (int32_t button = 1; button <= 8; ++button) {
    if (r.buttons & (1u << (button - 1))) EventPass(kMouse, buttonBase + button);
  }
}
}  // namespace

bool Joystick_EventsWanted() { return g_joystickEventsWanted == 1; }
void Joystick_ForgetEventObjects() { g_joystickEventsWanted = -1; }

void IO_DispatchJoystickEvents() {
  if (g_joystickEventsWanted < 0) g_joystickEventsWanted = AnyJoystickEvent() ? 1 : 0;
  if (g_joystickEventsWanted == 0) return;
  uint32_t& flags = Joystick_Flags();
  if (flags & JOYSTICK_REDETECT) {
    flags &= ~JOYSTICK_REDETECT;
    Joystick_DetectDevices();
  }
  if (flags & JOYSTICK1_PRESENT) JoystickPasses(1, 16, 20);
  if (flags & JOYSTICK2_PRESENT) JoystickPasses(2, 31, 35);
}
