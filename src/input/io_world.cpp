// What the input gives the areas below it: the world's builtin variables of
// the mouse and the keyboard, and the clearing of input that a runtime error
// asks for (the error dialog took the input).
#include "core/error.h"
#include "input/input.h"
#include "world/global_variables.h"

namespace {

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

// Device 0's mouse in the room, through the view under it.
int32_t MouseRoomX() {
  int32_t x = 0, y = 0;
  IO_DeviceMouseToRoom(0, &x, &y);
  return x;
}
int32_t MouseRoomY() {
  int32_t x = 0, y = 0;
  IO_DeviceMouseToRoom(0, &x, &y);
  return y;
}

}  // namespace

void IO_BindServices() {
  Error_Names().clearInput = IO_Clear;
  GlobalVariableServices& variables = GlobalVariable_Services();
  variables.mouseX = MouseRoomX;
  variables.mouseY = MouseRoomY;
  variables.inputGet = InputValue;
  variables.inputSet = SetInputValue;
  variables.keyboardString = IO_GetKeyboardString;
  variables.setKeyboardString = IO_SetKeyboardString;
}
