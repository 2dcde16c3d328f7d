#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/game_loading.h"
#include "core/value.h"
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "platform/frame_timer.h"
#include "stdlib/builtins_misc.h"
#include "room_fixture.h"
#include "support/builtin_call.h"
#include "world/events.h"
#include "world/world_run.h"
#include "world/room.h"

namespace {

class MiscWorldBuiltins : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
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
    RoomTest::TearDown();
  }
  Value Call(const char* name, std::vector<Value> args, CInstance* on = nullptr) {
    return CallBuiltin(name, args, on, on);
  }
  static Value Str(const char* text) { return Value(text); }
  static Value Num(double d) { return Value(d); }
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
  EXPECT_EQ(trace,
            (std::vector<std::string>{"derived<base:7.13", "derived:3.0", "derived<base:3.0", "derived<base:3.0"}));
}

TEST_F(MiscWorldBuiltins, InstanceVariablesByName) {
  const double id = self->id;
  Value r = Call("variable_instance_get", {Num(id), Str("x")});
  EXPECT_EQ(r.Real(), 10);
  Call("variable_instance_set", {Num(id), Str("y"), Num(7.5)});
  EXPECT_EQ(self->y, 7.5f);
  r = Call("variable_instance_get", {Num(id), Str("nobody_has_this")});
  EXPECT_EQ(r.Kind(), VALUE_UNDEFINED);
  EXPECT_LT(Code_Variable_FindInstance("nobody_has_this"), 0);  // not created
  r = Call("variable_instance_exists", {Num(1), Str("hp")});
  EXPECT_EQ(r.Real(), 0);
  Call("variable_instance_set", {Num(id), Str("hp"), Num(42)});
  r = Call("variable_instance_get", {Num(id), Str("hp")});
  EXPECT_EQ(r.Real(), 42);
  r = Call("variable_instance_exists", {Num(0), Str("hp")});  // through the parent
  EXPECT_EQ(r.Real(), 1);
  // Bad ids: nothing happens, undefined comes back.
  Call("variable_instance_set", {Num(123456), Str("hp"), Num(1)});
  r = Call("variable_instance_get", {Num(-4), Str("x")});
  EXPECT_EQ(r.Kind(), VALUE_UNDEFINED);
  r = Call("alarm_get", {Num(12)}, self);
  EXPECT_EQ(r.Real(), -1);
  Call("alarm_set", {Num(2), Num(30)}, self);
  EXPECT_EQ(self->GetAlarm(2), 30);
}

TEST_F(MiscWorldBuiltins, LivesAndHealthRunTheirEventsOnceWhenTheyRunOut) {
  On(1, EVENT_OTHER, 6);
  On(1, EVENT_OTHER, 9);
  struct Case {
    const char* name;
    double from, to;
    std::vector<std::string> expect;
  };
  const Case cases[] = {
      {"lives", 1, 0, {"derived:7.6"}},   {"lives", 0, -1, {}},  {"lives", 3, 0.4, {"derived:7.6"}},
      {"health", 10, 0, {"derived:7.9"}}, {"health", 0, -5, {}},
  };
  for (const Case& c : cases) {
    Call("variable_global_set", {Str(c.name), Num(c.from)});
    trace.clear();
    Call("variable_global_set", {Str(c.name), Num(c.to)});
    EXPECT_EQ(trace, c.expect) << c.name << " " << c.from << " -> " << c.to;
  }
}

TEST_F(MiscWorldBuiltins, GlobalVariablesByName) {
  Value r = Call("variable_global_get", {Str("x")});  // an instance builtin
  EXPECT_EQ(r.Kind(), VALUE_UNDEFINED);
  Call("variable_global_set", {Str("x"), Num(5)});
  EXPECT_EQ(self->x, 10);
  Call("variable_global_set", {Str("score"), Num(12)});
  EXPECT_EQ(Global_State().score, 12);
  r = Call("variable_global_get", {Str("score")});
  EXPECT_EQ(r.Real(), 12);
  r = Call("variable_global_exists", {Str("level")});
  EXPECT_EQ(r.Real(), 0);
  Call("variable_global_set", {Str("level"), Num(3)});
  r = Call("variable_global_get", {Str("level")});
  EXPECT_EQ(r.Real(), 3);
  r = Call("variable_global_exists", {Str("level")});
  EXPECT_EQ(r.Real(), 1);
  r = Call("variable_global_get", {Str("missing")});
  EXPECT_EQ(r.Kind(), VALUE_UNDEFINED);
}

// The event variables as an event's own code reads them.
std::vector<std::string> g_noted;
void Note(const char* where) {
  auto read = [](const char* name) {
    RValue r = RValue_MakeUndefined();
    BuiltinVariable_Get(BuiltinVariable_Find(name)).getter(nullptr, INT32_MIN, &r);
    return std::to_string(int(r.real));
  };
  g_noted.push_back(std::string(where) + " " + read("event_object") + ":" + read("event_type") + "." +
                    read("event_number"));
}

TEST_F(MiscWorldBuiltins, EventsReadTheirOwnTypeNumberAndObject) {
  // derived's Step performs its user event 2, whose code (inherited from
  // base) performs the inherited Step of base; each reads the variables
  // before and after its nested event.
  On(1, EVENT_STEP, 0, [this](CInstance* in) {
    Note("step");
    Call("event_user", {Num(2)}, in);
    Note("step after user");
  });
  On(0, EVENT_OTHER, 12, [this](CInstance* in) {
    Note("user");
    Call("event_perform_object", {Num(0), Num(EVENT_STEP), Num(0)}, in);
    Note("user after perform");
  });
  On(0, EVENT_STEP, 0, [](CInstance*) { Note("base step"); });
  Error_State().context = ErrorContext{};
  g_noted.clear();
  Call("event_perform", {Num(EVENT_STEP), Num(0)}, self);
  EXPECT_EQ(g_noted, (std::vector<std::string>{"step 1:3.0", "user 0:7.12", "base step 0:3.0",
                                               "user after perform 0:7.12", "step after user 1:3.0"}));
  // Outside any event the values from before come back.
  g_noted.clear();
  Note("outside");
  EXPECT_EQ(g_noted, std::vector<std::string>{"outside -1:0.0"});
}

TEST_F(MiscWorldBuiltins, FamilyRegistersInItsFixedOrder) {
  // clang-format off
  const char* order[] = {"event_perform", "event_user", "event_perform_object", "event_inherited",
                         "external_define", "external_call", "external_free", "external_define0",
                         "external_define8", "external_call0", "external_call8", "show_debug_message",
                         "show_debug_overlay", "debug_event", "alarm_set", "alarm_get",
                         "variable_global_exists", "variable_global_get", "variable_global_set",
                         "variable_instance_exists", "variable_instance_get", "variable_instance_set",
                         "variable_instance_get_names", "game_set_speed", "game_get_speed", "date_current_datetime"};
  // clang-format on
  ExpectRegisteredInOrder(order);
  ExpectBuiltinEntries({{"show_debug_overlay", 1, false},
                        {"debug_event", 1, false},
                        {"variable_instance_get_names", 1, false},
                        {"game_set_speed", 2, true},
                        {"game_get_speed", 2, true}});
}

TEST_F(MiscWorldBuiltins, InstanceVariableNamesAreTheSetOnes) {
  const double id = self->id;
  Value r = Call("variable_instance_get_names", {Num(id)});
  ASSERT_EQ(r.Kind(), VALUE_ARRAY);
  RValue length = RValue_MakeUndefined();
  EXPECT_FALSE(RValue_GetIndexed(&length, r.get(), 0));  // nothing set yet: empty
  Call("variable_instance_set", {Num(id), Str("hp"), Num(3)});
  Call("variable_instance_set", {Num(id), Str("label"), Str("a")});
  Call("variable_instance_set", {Num(id), Str("x"), Num(1)});  // builtin: not an own variable
  r = Call("variable_instance_get_names", {Num(id)});
  std::vector<std::string> names;
  for (int32_t i = 0;; ++i) {
    RValue e = RValue_MakeUndefined();
    if (!RValue_GetIndexed(&e, r.get(), i)) break;
    names.emplace_back(RValue_StringText(&e));
    RValue_Destruct(&e);
  }
  std::sort(names.begin(), names.end());  // the table's order is its hashing's
  EXPECT_EQ(names, (std::vector<std::string>{"hp", "label"}));
  r = Call("variable_instance_get_names", {Num(-4)});
  EXPECT_EQ(r.Kind(), VALUE_ARRAY);
}

std::vector<std::string> g_output;

TEST_F(MiscWorldBuiltins, DebugOverlayAndDebugEvents) {
  DebugOverlay_Flags() = DEBUG_OVERLAY_MENU;
  Call("show_debug_overlay", {Num(1)});
  EXPECT_EQ(DebugOverlay_Flags(), DEBUG_OVERLAY_MENU | DEBUG_OVERLAY_FPS_BARS);
  Call("show_debug_overlay", {Num(0)});
  EXPECT_EQ(DebugOverlay_Flags(), DEBUG_OVERLAY_MENU);

  const ConsoleSettings saved = Console_Settings();
  Console_Settings().headless = true;
  Console_Settings().outputFile.clear();
  Console_Settings().remoteSink = [](const char* text) { g_output.emplace_back(text); };
  g_output.clear();
  Call("debug_event", {Str("DumpMe now")});
  ASSERT_EQ(g_output.size(), 1u);
  EXPECT_EQ(g_output[0].rfind("Total memory used = ", 0), 0u) << g_output[0];
  Call("debug_event", {Str("VMTraceOn")});
  EXPECT_TRUE(ObjectBase_Tracing());
  Call("debug_event", {Str("VMTraceOff")});
  EXPECT_FALSE(ObjectBase_Tracing());
  Call("debug_event", {Str("VMBadRefsIgnore")});
  EXPECT_TRUE(Error_IgnoreBadReferences());
  Call("debug_event", {Str("VMBadRefsCrash")});
  EXPECT_FALSE(Error_IgnoreBadReferences());
  Call("debug_event", {Str("Dump")});  // too short a prefix: only logged
  EXPECT_EQ(g_output.size(), 1u);
  Console_Settings() = saved;
}

TEST_F(MiscWorldBuiltins, GameSpeedSetAndRead) {
  ErrorCapture capture;
  struct Case {
    double value;
    int32_t type;
    double fps, perFrame;
  };
  const Case cases[] = {
      {60, 0, 60, 1000000.0 / 60}, {16666, 1, 1000000.0 / 16666, 16666}, {0, 1, 0, 0},
      {30, 0, 30, 1000000.0 / 30}, {25, 7, 30, 1000000.0 / 30},  // unknown type: unchanged
  };
  for (const Case& c : cases) {
    Call("game_set_speed", {Num(c.value), Num(c.type)});
    Value fps = Call("game_get_speed", {Num(0)});
    Value perFrame = Call("game_get_speed", {Num(1)});
    EXPECT_DOUBLE_EQ(fps.Real(), c.fps) << c.value << " type " << c.type;
    EXPECT_DOUBLE_EQ(perFrame.Real(), c.perFrame) << c.value << " type " << c.type;
  }
  EXPECT_EQ(ErrorCapture::LastReport(), "");
  Call("game_set_speed", {Num(-1), Num(0)});
  EXPECT_NE(ErrorCapture::LastReport().find("game_set_speed() - game time can't run backwards"), std::string::npos);
  EXPECT_EQ(FrameTimer_Main().target, 30);
  FrameTimer_SetFPS(FrameTimer_Main(), 0);
}

}  // namespace

namespace {

std::string g_libraryFolder;

// A library built for the test in a scratch folder that stands for the
// game's folder.
class ExternalFunctions : public MiscWorldBuiltins {
 protected:
  void SetUp() override {
    MiscWorldBuiltins::SetUp();
    char pattern[] = "/tmp/vesk_dll_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    g_libraryFolder = pattern;
    const std::string source = g_libraryFolder + "/lib.c";
    FILE* f = fopen(source.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(
        "#include <string.h>\n"
        "double add3(double a, double b, double c) { return a + b + c; }\n"
        "double mixed(double a, const char* s, double b) { return a * 100 + strlen(s) * 10 + b; }\n"
        "double ten(double a, double b, double c, double d, double e, double f2, double g, double h, double i,"
        " double j) { return a + b * 2 + c * 3 + d * 4 + e * 5 + f2 * 6 + g * 7 + h * 8 + i * 9 + j * 10; }\n"
        "static char buffer[64];\n"
        "const char* greet(const char* who) { strcpy(buffer, \"hi \"); strncat(buffer, who, 40); return buffer; }\n",
        f);
    fclose(f);
    const std::string command = "cc -shared -fPIC -o " + g_libraryFolder + "/ext.so " + source;
    ASSERT_EQ(std::system(command.c_str()), 0);
    Game_SettingsToFill().gameFolder = g_libraryFolder;
  }
  void TearDown() override {
    DLL_FreeAll();
    Game_SettingsToFill().gameFolder.clear();
    std::system(("rm -rf " + g_libraryFolder).c_str());
    MiscWorldBuiltins::TearDown();
  }
  double Define(std::vector<Value> args) {
    Value r = Call("external_define", std::move(args));
    return r.Real();
  }
};

TEST_F(ExternalFunctions, DefineAndCall) {
  ErrorCapture capture;
  // "ext.dll" finds ext.so in the game's folder.
  const double add = Define({Str("ext.dll"), Str("add3"), Num(0), Num(0), Num(3), Num(0), Num(0), Num(0)});
  ASSERT_GE(add, 0);
  Value r = Call("external_call", {Num(add), Num(1), Num(2), Num(3.5)});
  EXPECT_EQ(r.Real(), 6.5);
  r = Call("external_call3", {Num(add), Num(1), Num(1), Num(1)});
  EXPECT_EQ(r.Real(), 3);
  r = Call("external_call", {Num(add), Num(1)});  // count differs: 0, no call
  EXPECT_EQ(r.Real(), 0);
  const double mixed = Define({Str("ext.so"), Str("mixed"), Num(1), Num(0), Num(3), Num(0), Num(1), Num(0)});
  r = Call("external_call", {Num(mixed), Num(2), Str("abcd"), Num(7)});
  EXPECT_EQ(r.Real(), 247);
  Value ten = Call("external_define", {Str("ext.so"), Str("ten"), Num(0), Num(0), Num(10), Num(0), Num(0), Num(0),
                                       Num(0), Num(0), Num(0), Num(0), Num(0), Num(0), Num(0)});
  std::vector<Value> tenArgs = {Num(ten.Real())};
  for (int i = 1; i <= 10; ++i) tenArgs.push_back(Num(1));
  r = Call("external_call", std::move(tenArgs));
  EXPECT_EQ(r.Real(), 55);
  Value greet = Call("external_define1", {Str("ext.so"), Str("greet"), Num(1), Num(1)});
  r = Call("external_call1", {Num(greet.Real()), Str("you")});
  ASSERT_EQ(r.Kind(), VALUE_STRING);
  EXPECT_STREQ(RValue_StringText(r.get()), "hi you");
  Call("external_free", {Str("ext.so")});
  r = Call("external_call", {Num(add), Num(1), Num(2), Num(3)});
  EXPECT_EQ(r.Real(), 0);
}

TEST_F(ExternalFunctions, RefusedDefinitions) {
  ErrorCapture capture;
  struct Case {
    std::vector<Value> args;
    const char* message;
  };
  std::vector<Case> cases;
  cases.push_back({{Str("ext.so"), Str("add3"), Num(0), Num(0), Num(3), Num(0), Num(0)},
                   "Wrong number of arguments to external_define()"});
  cases.push_back({{Str("ext.so"), Str("add3"), Num(0), Num(0)}, "Wrong number of arguments to external_define()"});
  {
    std::vector<Value> a = {Str("ext.so"), Str("add3"), Num(0), Num(0), Num(17)};
    for (int i = 0; i < 17; ++i) a.push_back(Num(0));
    cases.push_back({a, "DLL functions can have at most 16 arguments"});
  }
  cases.push_back({{Str("ext.so"), Str("add3"), Num(0), Num(0), Num(5), Num(0), Num(0), Num(0), Num(0), Num(1)},
                   "DLL functions with more than 4 arguments cannot have string arguments"});
  cases.push_back({{Str("ext.so"), Str("missing"), Num(0), Num(0), Num(0)}, "Error defining an external function."});
  // Only the game's folder is searched: a path elsewhere is cut to its name.
  cases.push_back({{Str("/usr/lib/x86_64-linux-gnu/libm.so.6"), Str("cos"), Num(0), Num(0), Num(1), Num(0)},
                   "Error defining an external function."});
  for (Case& c : cases) {
    Error_ResetState();
    Error_State().showDialog = false;
    EXPECT_EQ(Define(std::move(c.args)), -1) << c.message;
    EXPECT_NE(ErrorCapture::LastReport().find(c.message), std::string::npos) << c.message;
  }
  Value r = Call("external_call", {Num(-5)});
  EXPECT_EQ(r.Real(), -1);
}

}  // namespace
