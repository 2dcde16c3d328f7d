// A builtin of the test client that moves the mouse and sets its left button
// as the window's messages would, so that test units can play a player who
// taps and drags.
#include "core/builtins.h"
#include "platform/window.h"

namespace {

// test_mouse(down, x, y): the pointer to (x, y) in window pixels, then the
// left button down or up there.
// A headless run has no window of its own: the dummy back end stands in.
void F_TestMouse(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  if (!Window_Exists()) {
    WindowDef def = Window_DefaultDef();
    def.backend = "dummy";
    Window_Create(def);
  }
  WindowEvent move;
  move.kind = WindowEventKind::MouseMove;
  move.x = Arg_Int32(args, 1);
  move.y = Arg_Int32(args, 2);
  Window_Procedure(move);
  WindowEvent button = move;
  button.kind = Arg_Bool(args, 0) ? WindowEventKind::ButtonDown : WindowEventKind::ButtonUp;
  button.button = 1;
  Window_Procedure(button);
  ResultReal(r, 0);
}

const BuiltinSpec kMouseBuiltins[] = {
    {"test_mouse", F_TestMouse, 3},
};

}  // namespace

void TestClient_RegisterMouseBuiltins() { Builtin_RegisterTable(kMouseBuiltins); }
