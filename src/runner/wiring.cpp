#include "runner/wiring.h"

#include "audio/audio.h"
#include "ds/async.h"
#include "ds/ds.h"
#include "graphics/graphics_builtins.h"
#include "graphics/primitives.h"
#include "input/input.h"
#include "net/net.h"
#include "platform/frame_timer.h"
#include "platform/process.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "runner/command_line.h"
#include "runner/display.h"
#include "runner/game_header.h"
#include "world/room.h"
#include "runner/frame.h"
#include "runner/game_header.h"
#include "world/collision.h"
#include "world/events.h"
#include "world/global_variables.h"
#include "world/instance.h"
#include "world/motion_grid.h"
#include "world/spatial_index.h"

// Each area has a section of its own; a new area adds its section here.

namespace {

// ---------------------------------------------------------------------------
// World: collisions
// ---------------------------------------------------------------------------
void BindWorld() {
  Collision_BindServices();
  Frame_Services().collisionEvents = HandleCollision;
}

// ---------------------------------------------------------------------------
// Audio: the per-frame tick, hard stops at game end, the output device and the
// frame rate fades are counted in; the hardware quits at shut-down.
// ---------------------------------------------------------------------------
int32_t AudioFramesPerSecond() {
  if (Runner_Config().header.secondGeneration) return int32_t(FrameTimer_GetFPS(FrameTimer_Main()));
  const CRoom* room = Room_Current();
  return room != nullptr ? room->speed : 30;
}

void BindAudio() {
  Frame_Services().soundTick = Sound_Tick;
  Frame_Services().gameEnd = [] { Audio_StopAll(true); };
  Audio_SetFrameRateSource(AudioFramesPerSecond);
  // A headless run has no one to listen: the null device keeps sound timing.
  if (Runner_Options().headless && AudioOutput_Selected() == AudioOutputKind::System) {
    AudioOutput_Select(AudioOutputKind::Null);
  }
}

// ---------------------------------------------------------------------------
// Graphics: what the drawing builtins read of instances; what the world draws
// ---------------------------------------------------------------------------
void BindGraphics() {
  Graphics_SetImageIndexSource([](CInstance* self) { return self->image_index; });
  MPGrid_DrawRectangle() = [](float x1, float y1, float x2, float y2, uint32_t colour) {
    GR_Draw_RectangleColour(x1, y1, x2, y2, colour, colour, colour, colour, false);
  };
}

// ---------------------------------------------------------------------------
// Input: keyboard, mouse and joysticks
// ---------------------------------------------------------------------------
int32_t InputValue(InputVariable which) {
  switch (which) {
    case InputVariable::MouseButton: return IO_MouseButton(0);
    case InputVariable::MouseLastButton: return IO_MouseLastButton(0);
    case InputVariable::KeyboardKey: return IO_GetCurrentKey();
    case InputVariable::KeyboardLastKey: return IO_GetLastKey();
    case InputVariable::KeyboardLastChar: return IO_GetLastChar();
  }
  return 0;
}
void SetInputValue(InputVariable which, int32_t value) {
  switch (which) {
    case InputVariable::MouseButton: IO_SetMouseButton(value, 0); break;
    case InputVariable::MouseLastButton: IO_SetMouseLastButton(value, 0); break;
    case InputVariable::KeyboardKey: IO_SetCurrentKey(value); break;
    case InputVariable::KeyboardLastKey: IO_SetLastKey(value); break;
    case InputVariable::KeyboardLastChar: IO_SetLastChar(value); break;
  }
}

void BindInput() {
  IO_AttachWindow();
  FrameServices& frame = Frame_Services();
  // The frame's copy of the pointer contacts is taken as the frame starts.
  frame.inputUpdate = [] {
    IO_CopyPointerContacts();
    IO_Update();
  };
  frame.keyboardEvents = IO_DispatchKeyboardEvents;
  frame.joystickEvents = [] {
    if (!Runner_Options().noDirectInput) IO_DispatchJoystickEvents();
  };
  frame.mouseEvents = IO_DispatchMouseEvents;

  InputServices& input = Input_Services();
  input.mouseToRoom = Display_WindowToRoom;
  input.heldAfterPress = [] { return Runner_Config().header.majorVersion >= 2; };
  input.pumpMessages = [] {
    if (!Window_Exists()) return false;
    Runner_ProcessMessages();
    return Window_Exists();
  };
  input.sleepMs = [](int32_t ms) { Thread_Sleep(ms); };
  input.systemKeyDown = Window_SystemKeyDown;

  GlobalVariableServices& variables = GlobalVariable_Services();
  variables.mouseX = [] {
    int32_t x = 0, y = 0;
    IO_DeviceMouseToRoom(0, &x, &y);
    return x;
  };
  variables.mouseY = [] {
    int32_t x = 0, y = 0;
    IO_DeviceMouseToRoom(0, &x, &y);
    return y;
  };
  variables.inputGet = InputValue;
  variables.inputSet = SetInputValue;
  variables.keyboardString = IO_GetKeyboardString;
  variables.setKeyboardString = IO_SetKeyboardString;
}

// ---------------------------------------------------------------------------
// Asynchronous events: "Other" events whose async_load is the event's map
// ---------------------------------------------------------------------------
void BindAsyncEvents() {
  Async_SetEventDispatcher([](int32_t subtype) { Async_PerformEvent(subtype, Async_GetLoadMapId()); });
}

// ---------------------------------------------------------------------------
// Networking: the poll after the begin-step events, the socket dump of
// "-networkdebug", every socket closed at shut-down
// ---------------------------------------------------------------------------
void BindNetworking() {
  Frame_Services().networkPoll = Network_Poll;
  Network_SetDebugDump(Runner_Options().networkDebug);
  Process_RemoveShutdownHook(Network_Shutdown);  // bound again by each pass
  Process_AddShutdownHook(Network_Shutdown);
}

}  // namespace

void Runner_BindServices() {
  BindWorld();
  BindGraphics();
  BindAudio();
  BindInput();
  BindAsyncEvents();
  BindNetworking();
}

void Runner_ShutdownServices() {
  Sound_Quit();
}
