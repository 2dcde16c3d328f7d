// Builtins of the test client that plug, work and unplug one of SDL's virtual
// game controllers, so that test units can play a player with a pad.
#include <memory>

#include "../../support/virtual_pad.h"
#include "core/builtins.h"

namespace {

std::unique_ptr<VirtualPad> g_pad;

// test_pad_plug(): 1 when a pad was plugged in.
void F_TestPadPlug(RValue& r, CInstance*, CInstance*, int, RValue*) {
  g_pad = std::make_unique<VirtualPad>(VirtualPad::Controller("Test Client Pad"));
  ResultReal(r, g_pad->Attached() ? 1 : 0);
}
// test_pad_axis(axis, value) and test_pad_button(button, down), in SDL's
// game-controller numbering.
void F_TestPadAxis(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  if (g_pad != nullptr) g_pad->Axis(Arg_Int32(args, 0), int16_t(Arg_Int32(args, 1)));
  ResultReal(r, 0);
}
void F_TestPadButton(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  if (g_pad != nullptr) g_pad->Button(Arg_Int32(args, 0), Arg_Bool(args, 1));
  ResultReal(r, 0);
}
void F_TestPadUnplug(RValue& r, CInstance*, CInstance*, int, RValue*) {
  g_pad.reset();
  ResultReal(r, 0);
}

const BuiltinSpec kPadBuiltins[] = {
    {"test_pad_plug", F_TestPadPlug, 0},
    {"test_pad_axis", F_TestPadAxis, 2},
    {"test_pad_button", F_TestPadButton, 2},
    {"test_pad_unplug", F_TestPadUnplug, 0},
};

}  // namespace

void TestClient_RegisterPadBuiltins() { Builtin_RegisterTable(kPadBuiltins); }
