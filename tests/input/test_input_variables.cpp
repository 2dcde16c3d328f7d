// The mouse and keyboard variables: the world's global group reserves them,
// the input layer provides them, and they read and write its state.
#include <string>
#include <vector>

#include "core/program.h"
#include "input_fixture.h"
#include "world/world_run.h"

namespace {

class InputVariables : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    BuiltinVariable_Reset();  // the groups as start-up registers them, then the input's binding
    InstanceVariables_Register();
    GlobalVariables_Register();
    IO_BindServices();
  }
  void TearDown() override {
    BuiltinVariable_Reset();
    InputTest::TearDown();
  }
  static const BuiltinVariableEntry& Entry(const char* name) {
    const int32_t id = BuiltinVariable_Find(name);
    EXPECT_GE(id, 0) << name;
    return BuiltinVariable_Get(id);
  }
  static RValue Get(const char* name) {
    RValue r = RValue_MakeUndefined();
    Entry(name).getter(nullptr, INT32_MIN, &r);
    return r;
  }
  static double Real(const char* name) {
    RValue r = Get(name);
    const double d = RValue_ToReal(&r);
    RValue_Destruct(&r);
    return d;
  }
  static std::string Text(const char* name) {
    RValue r = Get(name);
    const char* t = RValue_StringText(&r);
    std::string s = t != nullptr ? t : "";
    RValue_Destruct(&r);
    return s;
  }
  static bool Set(const char* name, RValue v) {
    const bool ok = Entry(name).setter(nullptr, INT32_MIN, &v);
    RValue_Destruct(&v);
    return ok;
  }
  static bool SetText(const char* name, const char* text) {
    RValue v;
    RValue_InitString(&v, text);
    return Set(name, v);
  }
};

TEST_F(InputVariables, TheInputLayerProvidesEveryOneWithItsAccess) {
  const struct {
    const char* name;
    bool canSet;
  } cases[] = {{"mouse_x", false},          {"mouse_y", false},       {"mouse_button", true},
               {"mouse_lastbutton", true},  {"keyboard_key", true},   {"keyboard_lastkey", true},
               {"keyboard_lastchar", true}, {"keyboard_string", true}};
  for (const auto& c : cases) EXPECT_EQ(Entry(c.name).canSet, c.canSet) << c.name;
  for (const char* name : BuiltinVariable_Unprovided()) {
    for (const auto& c : cases) EXPECT_STRNE(name, c.name);
  }
}

TEST_F(InputVariables, NumbersReachTheInputStateRoundedAndItsWritersJudgeThem) {
  const struct {
    const char* name;
    double set;
    double read;
  } cases[] = {
      {"mouse_button", 2.5, 2},                                                               // halves to even
      {"mouse_lastbutton", 3, 3},     {"keyboard_key", 66.5, 66}, {"keyboard_key", 300, 66},  // no such key: ignored
      {"keyboard_lastkey", 300, 300},                                                         // taken as it is
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Set(c.name, RValue_MakeReal(c.set))) << c.name;
    EXPECT_EQ(Real(c.name), c.read) << c.name << " " << c.set;
  }
  EXPECT_EQ(IO_MouseButton(0), 2);
  EXPECT_EQ(IO_MouseLastButton(0), 3);
  EXPECT_EQ(IO_GetLastKey(), 300);
}

TEST_F(InputVariables, TheMouseInTheRoomAndTheTypedText) {
  MoveTo(120, 45);
  Type("h\xC3\xA9");
  Frame();
  EXPECT_EQ(Real("mouse_x"), 120);  // no display and no room: window pixels
  EXPECT_EQ(Real("mouse_y"), 45);
  EXPECT_EQ(Text("keyboard_string"), "h\xC3\xA9");
  EXPECT_EQ(Text("keyboard_lastchar"), "\xC3\xA9");
  // The first byte of a text, sign-extended, as the game's runtime keeps it.
  SetText("keyboard_lastchar", "AB");
  EXPECT_EQ(IO_GetLastChar(), 'A');
  EXPECT_EQ(Text("keyboard_lastchar"), "A");
  SetText("keyboard_lastchar", "\xC3\xA9");
  EXPECT_EQ(IO_GetLastChar(), 0xFFC3);
  SetText("keyboard_lastchar", "");
  EXPECT_EQ(IO_GetLastChar(), 0);
  EXPECT_EQ(Text("keyboard_lastchar"), "");
  EXPECT_TRUE(Set("keyboard_lastchar", RValue_MakeReal(66)));  // not a text: nothing changes
  EXPECT_EQ(IO_GetLastChar(), 0);
  SetText("keyboard_string", "typed");
  EXPECT_STREQ(IO_GetKeyboardString(), "typed");
  Set("keyboard_string", RValue_MakeReal(3));  // not a text: emptied
  EXPECT_EQ(Text("keyboard_string"), "");
}

}  // namespace
