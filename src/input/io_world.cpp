// What the input gives the areas below it: the builtin variables of the mouse
// and the keyboard, which the world's global group reserves for it, and the
// clearing of input that a runtime error asks for (the error dialog took the
// input).
#include "core/diagnostics.h"
#include "core/program.h"
#include "input/input.h"
#include "stdlib/utf8.h"
#include "world/room.h"

namespace {

bool Real(RValue* r, double x) {
  RValue_AssignReal(r, x);
  return true;
}
bool Text(RValue* r, const char* text) {
  RValue_Destruct(r);
  RValue_InitString(r, text != nullptr ? text : "");
  return true;
}
// The text of a string value; null for any other kind.
const char* StringOf(RValue* v) { return v->Kind() == VALUE_STRING ? RValue_StringText(v) : nullptr; }

#define GETTER(name) bool Get_##name(CInstance*, int32_t, RValue* r)
#define SETTER(name) bool Set_##name(CInstance*, int32_t, RValue* v)

// Device 0's mouse in the room, through the view under it.
GETTER(mouse_x) {
  int32_t x = 0, y = 0;
  IO_DeviceMouseToRoom(0, &x, &y);
  return Real(r, x);
}
GETTER(mouse_y) {
  int32_t x = 0, y = 0;
  IO_DeviceMouseToRoom(0, &x, &y);
  return Real(r, y);
}
// The writers of the input state judge what is written.
GETTER(mouse_button) { return Real(r, IO_MouseButton(0)); }
SETTER(mouse_button) {
  IO_SetMouseButton(Variable_Nearest(v), 0);
  return true;
}
GETTER(mouse_lastbutton) { return Real(r, IO_MouseLastButton(0)); }
SETTER(mouse_lastbutton) {
  IO_SetMouseLastButton(Variable_Nearest(v), 0);
  return true;
}
GETTER(keyboard_key) { return Real(r, IO_GetCurrentKey()); }
SETTER(keyboard_key) {
  IO_SetCurrentKey(Variable_Nearest(v));
  return true;
}
GETTER(keyboard_lastkey) { return Real(r, IO_GetLastKey()); }
SETTER(keyboard_lastkey) {
  IO_SetLastKey(Variable_Nearest(v));
  return true;
}
// One UTF-16 code unit, read as UTF-8 ("" for none).
GETTER(keyboard_lastchar) {
  char bytes[4];
  char* end = bytes;
  const uint16_t unit = IO_GetLastChar();
  if (unit != 0) UTF8_EncodeChar(&end, unit);
  *end = '\0';
  return Text(r, bytes);
}
// The first byte of a text, taken as signed, as the game's runtime stores it;
// other kinds change nothing.
SETTER(keyboard_lastchar) {
  const char* text = StringOf(v);
  if (text != nullptr) IO_SetLastChar(static_cast<signed char>(text[0]));
  return true;
}
GETTER(keyboard_string) { return Text(r, IO_GetKeyboardString()); }
// Any other kind than a string empties it.
SETTER(keyboard_string) {
  const char* text = StringOf(v);
  IO_SetKeyboardString(text != nullptr ? text : "");
  return true;
}

}  // namespace

void IO_BindServices() {
  Error_Names().clearInput = IO_Clear;
#define RW(name) BuiltinVariable_Provide(#name, Get_##name, Set_##name)
#define RO(name) BuiltinVariable_Provide(#name, Get_##name, nullptr)
  RO(mouse_x), RO(mouse_y), RW(mouse_button), RW(mouse_lastbutton), RW(keyboard_key), RW(keyboard_lastkey);
  RW(keyboard_lastchar), RW(keyboard_string);
#undef RW
#undef RO
}
