#include <cmath>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "frame_fixture.h"
#include "world/builtins_misc_world.h"
#include "world/global_variables.h"
#include "world/instance_variables.h"

namespace {

class MiscWorldBuiltins : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    InstanceVariables_Register();
    GlobalVariables_Register();
    Variable_CreateGlobalObject(0);
    InitMiscWorldFunctions();
    Global_State() = GlobalGameState{};
    AddObject(0, "base");
    AddObject(1, "derived");
    Object_Lookup(1)->parentIndex = 0;
    Object_ResolveParents();
    AddRoom(0, {{1, {10, 20}}});
    Start({0});
    Room_SetLastInstanceId(200000);
    self = Room_ActiveList().head;
  }
  void TearDown() override {
    Builtin_Free();
    Variable_FreeGlobalObject();
    FrameTest::TearDown();
  }
  // Calls a builtin; the result stays for the caller to read and release.
  RValue Call(const char* name, std::vector<RValue> args, CInstance* on = nullptr) {
    const char* n = nullptr;
    BuiltinFunction fn = nullptr;
    int32_t argc = 0;
    bool flag = false;
    Builtin_GetEntry(Builtin_Find(name), &n, &fn, &argc, &flag);
    EXPECT_NE(fn, nullptr) << name;
    RValue result = RValue_MakeUndefined();
    fn(result, on, on, int(args.size()), args.data());
    for (RValue& a : args) RValue_Destruct(&a);
    return result;
  }
  static RValue Str(const char* text) {
    RValue v;
    RValue_InitString(&v, text);
    return v;
  }
  static RValue Num(double d) { return RValue_MakeReal(d); }
  CInstance* self = nullptr;
};

TEST_F(MiscWorldBuiltins, EventsRunOnSelfThroughParents) {
  On(0, EVENT_OTHER, 13);
  On(0, EVENT_STEP, 0);
  On(1, EVENT_STEP, 0, [](CInstance* in) {
    RValue r = RValue_MakeUndefined();
    const char* n = nullptr;
    BuiltinFunction fn = nullptr;
    int32_t argc = 0;
    bool flag = false;
    Builtin_GetEntry(Builtin_Find("event_inherited"), &n, &fn, &argc, &flag);
    fn(r, in, in, 0, nullptr);
  });
  trace.clear();
  Call("event_user", {Num(3)}, self);
  Call("event_perform", {Num(EVENT_STEP), Num(0)}, self);
  Call("event_perform_object", {Num(0), Num(EVENT_STEP), Num(0)}, self);
  Call("event_perform", {Num(EVENT_STEP), Num(0)}, nullptr);  // no caller: nothing
  EXPECT_EQ(trace, (std::vector<std::string>{"derived<base:7.13", "derived:3.0", "derived<base:3.0",
                                             "derived<base:3.0"}));
}

TEST_F(MiscWorldBuiltins, InstanceVariablesByName) {
  const double id = self->id;
  RValue r = Call("variable_instance_get", {Num(id), Str("x")});
  EXPECT_EQ(r.real, 10);
  Call("variable_instance_set", {Num(id), Str("y"), Num(7.5)});
  EXPECT_EQ(self->y, 7.5f);
  r = Call("variable_instance_get", {Num(id), Str("nobody_has_this")});
  EXPECT_EQ(r.Kind(), VALUE_UNDEFINED);
  EXPECT_LT(Code_Variable_FindInstance("nobody_has_this"), 0);  // not created
  r = Call("variable_instance_exists", {Num(1), Str("hp")});
  EXPECT_EQ(r.real, 0);
  Call("variable_instance_set", {Num(id), Str("hp"), Num(42)});
  r = Call("variable_instance_get", {Num(id), Str("hp")});
  EXPECT_EQ(r.real, 42);
  r = Call("variable_instance_exists", {Num(0), Str("hp")});  // through the parent
  EXPECT_EQ(r.real, 1);
  // Bad ids: nothing happens, undefined comes back.
  Call("variable_instance_set", {Num(123456), Str("hp"), Num(1)});
  r = Call("variable_instance_get", {Num(-4), Str("x")});
  EXPECT_EQ(r.Kind(), VALUE_UNDEFINED);
  r = Call("alarm_get", {Num(12)}, self);
  EXPECT_EQ(r.real, -1);
  Call("alarm_set", {Num(2), Num(30)}, self);
  EXPECT_EQ(self->GetAlarm(2), 30);
}

TEST_F(MiscWorldBuiltins, GlobalVariablesByName) {
  RValue r = Call("variable_global_get", {Str("x")});  // an instance builtin
  EXPECT_EQ(r.Kind(), VALUE_UNDEFINED);
  Call("variable_global_set", {Str("x"), Num(5)});
  EXPECT_EQ(self->x, 10);
  Call("variable_global_set", {Str("score"), Num(12)});
  EXPECT_EQ(Global_State().score, 12);
  r = Call("variable_global_get", {Str("score")});
  EXPECT_EQ(r.real, 12);
  r = Call("variable_global_exists", {Str("level")});
  EXPECT_EQ(r.real, 0);
  Call("variable_global_set", {Str("level"), Num(3)});
  r = Call("variable_global_get", {Str("level")});
  EXPECT_EQ(r.real, 3);
  r = Call("variable_global_exists", {Str("level")});
  EXPECT_EQ(r.real, 1);
  r = Call("variable_global_get", {Str("missing")});
  EXPECT_EQ(r.Kind(), VALUE_UNDEFINED);
}

}  // namespace
