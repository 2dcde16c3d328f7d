// The builtin registry, callable ids and the two call bridges.
#include <gtest/gtest.h>

#include "core/value.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "core/program.h"
#include "support/error_capture.h"
#include "script_table.h"
#include "test_support.h"

namespace {

using test_support::Nop;

class Registry : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    Builtin_Free();
    Script_Free();
    Extension_ClearFunctions();
    GameCode_Mode() = GameCodeMode{};
  }
};

TEST_F(Registry, TableGrowsBy500AndKeepsIndexes) {
  char name[16];
  for (int i = 0; i < 500; ++i) {
    std::snprintf(name, sizeof name, "b%d", i);
    Builtin_Register(name, Nop, i % 3 - 1, i % 2 == 0);
  }
  EXPECT_EQ(Builtin_Capacity(), 500);
  Builtin_Register("b500", Nop, 2, false);
  EXPECT_EQ(Builtin_Count(), 501);
  EXPECT_EQ(Builtin_Capacity(), 1000);
  EXPECT_EQ(Builtin_Find("b500"), 500);
  EXPECT_EQ(Builtin_Find("b0"), 0);

  const char* entryName = nullptr;
  BuiltinFunction fn = nullptr;
  int32_t argc = 0;
  bool flag = true;
  Builtin_GetEntry(500, &entryName, &fn, &argc, &flag);
  EXPECT_STREQ(entryName, "b500");
  EXPECT_EQ(fn, &Nop);
  EXPECT_EQ(argc, 2);
  EXPECT_FALSE(flag);

  // Outside the table the outputs stay as they were.
  entryName = "untouched";
  Builtin_GetEntry(501, &entryName, &fn, &argc, &flag);
  Builtin_GetEntry(-1, &entryName, &fn, &argc, &flag);
  EXPECT_STREQ(entryName, "untouched");
}

TEST_F(Registry, DuplicatesFindTheFirstAndRebindReplacesIt) {
  Builtin_Register("twice", Nop, 0);
  Builtin_Register("twice", Nop, 1);
  EXPECT_EQ(Builtin_Find("twice"), 0);
  auto other = [](RValue& r, CInstance*, CInstance*, int, RValue*) { RValue_AssignReal(&r, 7); };
  Builtin_Rebind("twice", other);
  Builtin_Rebind("absent", other);
  BuiltinFunction first = nullptr, second = nullptr;
  Builtin_GetEntry(0, nullptr, &first, nullptr, nullptr);
  Builtin_GetEntry(1, nullptr, &second, nullptr, nullptr);
  EXPECT_NE(first, &Nop);
  EXPECT_EQ(second, &Nop);
}

// Names are held whole, however long: a name of 64 characters or more is
// found, called by index and named in reports as registered.
TEST_F(Registry, LongNamesAreHeldWholeAndFound) {
  const std::string sixtyFour(64, 'x');
  const std::string longer(300, 'y');
  Builtin_Register(sixtyFour.c_str(), Nop, 0);
  Builtin_Register(longer.c_str(), Nop, 1);
  Builtin_Register((sixtyFour + "z").c_str(), Nop, 2);
  Builtin_Register("after", Nop, 0);
  const char* name = nullptr;
  Builtin_GetEntry(0, &name, nullptr, nullptr, nullptr);
  EXPECT_EQ(std::string(name), sixtyFour);
  EXPECT_EQ(Builtin_Find(sixtyFour.c_str()), 0);
  EXPECT_EQ(Builtin_Find(longer.c_str()), 1);
  EXPECT_EQ(Builtin_Find((sixtyFour + "z").c_str()), 2);
  EXPECT_EQ(Builtin_Find(sixtyFour.substr(0, 63).c_str()), -1);
  EXPECT_EQ(Builtin_Find("after"), 3);
  int32_t id = -7;
  EXPECT_TRUE(Callable_Resolve(longer.c_str(), &id));
  EXPECT_EQ(id, 1);
}

// Lookups by name answer the first entry so named, the same while the table
// is short and once it is long enough to keep an index; names registered
// after that (a family registering late, at run time) are found too.
TEST_F(Registry, FindAnswersTheFirstEntryBeforeAndAfterTheTableGrows) {
  const char* const early[] = {"draw_sprite", "Draw_Sprite", "draw", "draw_sprite_ext", "draw_sprite", ""};
  for (const char* name : early) Builtin_Register(name, Nop, 0);
  struct Case {
    const char* name;
    int32_t index;  // -1: unknown
  };
  const Case shortCases[] = {
      {"draw_sprite", 0}, {"Draw_Sprite", 1}, {"draw", 2},         {"draw_sprite_ext", 3}, {"", 5},
      {"dra", -1},        {"draw_", -1},      {"DRAW_SPRITE", -1}, {"draw_sprite_ex", -1}, {"filler_0", -1},
      {nullptr, -1}};
  auto check = [](const char* when, const auto& cases) {
    for (const Case& c : cases)
      EXPECT_EQ(Builtin_Find(c.name), c.index) << when << " \"" << (c.name ? c.name : "(null)") << '"';
  };
  check("short", shortCases);

  for (int i = 0; i < 40; ++i) Builtin_Register(("filler_" + std::to_string(i)).c_str(), Nop, 0);
  Builtin_Register("DRAW_SPRITE", Nop, 0);  // 46
  Builtin_Register("draw", Nop, 0);         // 47, a repeat of 2
  Builtin_Register(nullptr, Nop, 0);        // 48, held as "", a repeat of 5
  // clang-format off
  const Case longCases[] = {{"draw_sprite", 0},  {"Draw_Sprite", 1},  {"draw", 2},          {"draw_sprite_ext", 3},
                            {"", 5},             {"filler_0", 6},     {"filler_39", 45},    {"DRAW_SPRITE", 46},
                            {"dra", -1},         {"draw_", -1},       {"filler_40", -1},    {"filler_", -1},
                            {"draw_sprite_ex", -1}, {"dRaW_sPrItE", -1}, {nullptr, -1}};
  // clang-format on
  check("long", longCases);
  const char* name = nullptr;
  Builtin_GetEntry(48, &name, nullptr, nullptr, nullptr);
  EXPECT_STREQ(name, "");

  // A new table after a free starts empty and short again.
  Builtin_Free();
  EXPECT_EQ(Builtin_Find("draw_sprite"), -1);
  Builtin_Register("draw", Nop, 0);
  EXPECT_EQ(Builtin_Find("draw"), 0);
  EXPECT_EQ(Builtin_Find("filler_0"), -1);
}

TEST_F(Registry, ResolvePrefersScriptThenExtensionThenBuiltin) {
  Builtin_Register("zero", Nop, 0);
  Builtin_Register("shared", Nop, 0);
  Builtin_Register("ext_shared", Nop, 0);
  ScriptTable scripts({{"other", 0}, {"shared", 1}});
  GameCode_Mode().compiled = true;
  scripts.Load();
  Extension_AddFunction({"ext_shared", 2, -1, nullptr});

  struct Case {
    const char* name;
    bool found;
    int32_t id;
  } cases[] = {
      {"shared", true, CALLABLE_SCRIPT_BASE + 1},
      {"ext_shared", true, CALLABLE_EXTENSION_BASE + 0},
      {"zero", true, 0},
      {"missing", false, CALLABLE_NONE},
      {"", false, CALLABLE_NONE},
      {nullptr, false, CALLABLE_NONE},
  };
  for (const Case& c : cases) {
    int32_t id = 12345;
    EXPECT_EQ(Callable_Resolve(c.name, &id), c.found) << (c.name ? c.name : "(null)");
    EXPECT_EQ(id, c.id) << (c.name ? c.name : "(null)");
  }
}

TEST_F(Registry, ScriptExecuteResolvesByMode) {
  Builtin_Register("filler", Nop, 0);
  Builtin_Register("script_execute", Nop, -1);
  int32_t id = 0;
  GameCode_Mode().compiled = true;
  ASSERT_TRUE(Callable_Resolve("script_execute", &id));
  EXPECT_EQ(id, 1);
  GameCode_Mode().compiled = false;
  GameCode_Mode().bytecode = true;
  ASSERT_TRUE(Callable_Resolve("script_execute", &id));
  EXPECT_EQ(id, CALLABLE_SCRIPT_EXECUTE_INTERPRETED);
}

// ---------------------------------------------------------------------------
// The builtin bridge

struct Bridged {
  std::string running;
  int argc = -1;
  int32_t firstRefCount = -1;
  double sum = 0;
  bool resultWasUndefined = false;
} g_bridged;

void Recorder(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  g_bridged.running = Builtin_RunningName();
  g_bridged.argc = argc;
  g_bridged.resultWasUndefined = result.IsUndefined();
  g_bridged.firstRefCount = args[0].IsString() ? args[0].str->refCount : -1;
  g_bridged.sum = 0;
  for (int i = 1; i < argc; ++i) g_bridged.sum += args[i].real;
  RValue_SetString(&result, "done");
}

TEST_F(Registry, BridgeCopiesArgumentsWithoutReferencesAndReleasesResult) {
  Builtin_Register("recorder", Recorder, -1);
  // Both bridges: the pointer one and the one given the values in place.
  for (bool inPlace : {false, true})
    for (int argc : {1, 3, 16, 17, 40}) {
      SCOPED_TRACE(testing::Message() << (inPlace ? "values in place, " : "pointers, ") << argc << " arguments");
      std::vector<RValue> values(static_cast<size_t>(argc), RValue_MakeUndefined());
      RValue_CreateString(&values[0], "text");
      for (int i = 1; i < argc; ++i) values[size_t(i)] = RValue_MakeReal(i);
      std::vector<RValue*> pointers;
      for (auto& v : values) pointers.push_back(&v);

      RValue result = RValue_MakeUndefined();
      RValue_CreateString(&result, "old");
      StringRef* old = result.str;
      ++old->refCount;  // watch the old result being let go
      if (inPlace) Builtin_CallWithValues(nullptr, nullptr, result, argc, 0, values.data());
      else Builtin_CallByIndex(nullptr, nullptr, result, argc, 0, pointers.data());
      EXPECT_EQ(old->refCount, 1);
      StringRef_Release(old);

      EXPECT_TRUE(g_bridged.resultWasUndefined);
      EXPECT_EQ(g_bridged.running, "recorder");
      EXPECT_EQ(g_bridged.argc, argc);
      EXPECT_EQ(g_bridged.firstRefCount, 1);  // no reference added for the call
      EXPECT_EQ(g_bridged.sum, argc * (argc - 1) / 2.0);
      EXPECT_STREQ(RValue_StringText(&result), "done");
      EXPECT_EQ(Builtin_Running(), nullptr);
      RValue_FreeToUndefined(&result);
      for (auto& v : values) RValue_FreeToUndefined(&v);
    }
}

TEST_F(Registry, BridgeIndexOutsideTableCallsNothing) {
  RValue result = RValue_MakeReal(3);
  Builtin_CallByIndex(nullptr, nullptr, result, 0, 0, nullptr);
  EXPECT_TRUE(result.IsUndefined());
}

// A call with no values reaches the builtin on both bridges, which are
// given no array to read.
int g_emptyCalls = 0;
void NoValues(RValue& result, CInstance*, CInstance*, int argc, RValue*) {
  g_emptyCalls += argc == 0 && std::string(Builtin_RunningName()) == "no_values";
  RValue_AssignReal(&result, 7);
}
TEST_F(Registry, BridgesCallABuiltinWithNoValues) {
  for (int32_t declared : {0, -1}) {
    SCOPED_TRACE(testing::Message() << "declared " << declared);
    Builtin_Free();
    Builtin_Register("no_values", NoValues, declared);
    g_emptyCalls = 0;
    RValue result = RValue_MakeUndefined();
    Builtin_CallByIndex(nullptr, nullptr, result, 0, 0, nullptr);
    EXPECT_EQ(result.real, 7);
    result = RValue_MakeUndefined();
    Builtin_CallWithValues(nullptr, nullptr, result, 0, 0, nullptr);
    EXPECT_EQ(result.real, 7);
    EXPECT_EQ(g_emptyCalls, 2);
    EXPECT_EQ(Builtin_Running(), nullptr);
  }
}

// Nested calls: outer calls inner through the bridge.
std::string g_innerName, g_outerAfter;
void Inner(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  g_innerName = Builtin_RunningName();
  RValue_AssignReal(&result, Arg_Real(args, 0));
}
void Outer(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  RValue* pointer = &args[0];
  Builtin_CallByIndex(self, other, result, argc, Builtin_Find("inner_builtin"), &pointer);
  g_outerAfter = Builtin_RunningName();
}

TEST_F(Registry, NestedCallsNameTheInnermostAndRestoreTheOuter) {
  Builtin_Register("outer_builtin", Outer, 1);
  Builtin_Register("inner_builtin", Inner, 1);
  RValue arg = RValue_MakeReal(4);
  RValue* pointer = &arg;
  RValue result = RValue_MakeUndefined();
  Builtin_CallByIndex(nullptr, nullptr, result, 1, 0, &pointer);
  EXPECT_EQ(g_innerName, "inner_builtin");
  EXPECT_EQ(g_outerAfter, "outer_builtin");
  EXPECT_EQ(result.real, 4);
  EXPECT_EQ(Builtin_Running(), nullptr);

  // A kind error inside the inner builtin names it, not the outer one.
  ErrorCapture capture;
  RValue array = RValue_MakeUndefined();  // no getter takes an array
  RValue_SetIndexed(&array, &arg, 0);
  pointer = &array;
  const std::string report =
      ErrorCapture::ExpectFatal([&] { Builtin_CallByIndex(nullptr, nullptr, result, 1, 0, &pointer); });
  EXPECT_NE(report.find("inner_builtin"), std::string::npos) << report;
  EXPECT_EQ(report.find("outer_builtin"), std::string::npos) << report;
  EXPECT_EQ(Builtin_Running(), nullptr);
  RValue_FreeToUndefined(&array);
  RValue_FreeToUndefined(&result);
}

// ---------------------------------------------------------------------------
// The extension bridge

int32_t g_extRefCount = -1;
void Native(RValue& result, int argc, RValue* args) {
  g_extRefCount = argc > 0 && args[0].IsString() ? args[0].str->refCount : -1;
  RValue_AssignReal(&result, argc);
}

TEST_F(Registry, ExtensionBridgeCallsWithCopiesAndReleasesThem) {
  Extension_AddFunction({"dll_fn", 0, 3, nullptr});
  Extension_AddFunction({"native_fn", 2, -1, Native});
  Extension_AddFunction({"odd_kind", 1, -1, nullptr});

  RValue text = RValue_MakeUndefined();
  RValue_CreateString(&text, "abc");
  RValue* pointer = &text;
  RValue result = RValue_MakeUndefined();
  ExtensionFunction_CallByIndex(nullptr, nullptr, result, 1, CALLABLE_EXTENSION_BASE + 1, &pointer);
  EXPECT_EQ(g_extRefCount, 2);  // the caller's reference and the bridge's copy
  EXPECT_EQ(text.str->refCount, 1);
  EXPECT_EQ(result.real, 1);

  // A library function without a loaded library gives real 0.
  ExtensionFunction_CallByIndex(nullptr, nullptr, result, 1, CALLABLE_EXTENSION_BASE + 0, &pointer);
  EXPECT_TRUE(result.IsReal());
  EXPECT_EQ(result.real, 0);

  EXPECT_FALSE(Extension_Call(2, 0, nullptr, &result));
  EXPECT_FALSE(Extension_Call(3, 0, nullptr, &result));
  EXPECT_FALSE(Extension_Call(-1, 0, nullptr, &result));
  EXPECT_EQ(Extension_FindFunction("native_fn"), 1);
  EXPECT_EQ(Extension_FindFunction("nothing"), -1);
  RValue_FreeToUndefined(&text);
}

TEST_F(Registry, CallableCallReachesEveryKind) {
  Builtin_Register("recorder", Recorder, -1);
  Extension_AddFunction({"native_fn", 2, -1, Native});
  RValue text = RValue_MakeUndefined();
  RValue_CreateString(&text, "abc");
  RValue* pointer = &text;
  RValue result = RValue_MakeUndefined();
  Callable_Call(nullptr, nullptr, result, 1, 0, &pointer);
  EXPECT_STREQ(RValue_StringText(&result), "done");
  Callable_Call(nullptr, nullptr, result, 1, CALLABLE_EXTENSION_BASE, &pointer);
  EXPECT_EQ(result.real, 1);
  Callable_Call(nullptr, nullptr, result, 1, CALLABLE_SCRIPT_BASE + 3, &pointer);  // no such script
  EXPECT_TRUE(result.IsUndefined());
  RValue_FreeToUndefined(&text);
}

// ---------------------------------------------------------------------------
// The profiler's markers in the builtin bridge

std::string g_markers;
void MarkBegin(int32_t category, int32_t id) { g_markers += "(" + std::to_string(category) + ":" + std::to_string(id); }
void MarkEnd() { g_markers += ")"; }

TEST_F(Registry, WhileSamplingEveryBridgeCallIsMarkedAndEndsOnEveryWayOut) {
  Builtin_Register("outer_builtin", Outer, 1);
  Builtin_Register("inner_builtin", Inner, 1);
  RValue arg = RValue_MakeReal(4);
  RValue* pointer = &arg;
  RValue result = RValue_MakeUndefined();

  // Unbound markers never sample.
  CallProfile_Bind({});
  CallProfile_SetSampling(true);
  EXPECT_FALSE(CallProfile_Sampling());

  CallProfile_Bind({MarkBegin, MarkEnd});
  g_markers.clear();
  Builtin_CallByIndex(nullptr, nullptr, result, 1, 0, &pointer);
  EXPECT_EQ(g_markers, "");  // bound, not sampling

  CallProfile_SetSampling(true);
  Builtin_CallByIndex(nullptr, nullptr, result, 1, 0, &pointer);
  EXPECT_EQ(g_markers, "(0:0(0:1))");  // the inner call nests in the outer one
  EXPECT_EQ(result.real, 4);

  // A fatal error unwinding through both calls closes both markers.
  g_markers.clear();
  ErrorCapture capture;
  RValue array = RValue_MakeUndefined();
  RValue_SetIndexed(&array, &arg, 0);
  pointer = &array;
  ErrorCapture::ExpectFatal([&] { Builtin_CallByIndex(nullptr, nullptr, result, 1, 0, &pointer); });
  EXPECT_EQ(g_markers, "(0:0(0:1))");
  EXPECT_EQ(Builtin_Running(), nullptr);

  CallProfile_SetSampling(false);
  CallProfile_Bind({});
  RValue_FreeToUndefined(&array);
  RValue_FreeToUndefined(&result);
}

// Where the builtin found its arguments, and what they held.
struct Found {
  const RValue* args = nullptr;
  std::vector<double> values;  // -1 for undefined
};
Found g_found;
void RecordWhere(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  g_found.args = args;
  g_found.values.clear();
  for (int i = 0; i < 3; ++i) g_found.values.push_back(args[i].IsUndefined() ? -1 : args[i].real);
  ResultReal(result, 0);
}
// Writes its first argument, as a builtin marked for it may.
void Bump(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  args[0].real += 1;
  ResultReal(result, 0);
}

// The bridges hand a builtin the caller's values where they lie in one
// array, and copy them otherwise; a builtin always finds as many values as
// it declares (undefined for those the caller left out), and the changes of
// one marked as writing its arguments reach the caller's values.
TEST_F(Registry, BridgesHandOnValuesInOneArrayAndCopyTheOthers) {
  Builtin_Register("where", RecordWhere, 3);
  Builtin_Register("bump", Bump, 1, true, BuiltinArguments::kWritten);
  RValue values[3] = {RValue_MakeReal(1), RValue_MakeReal(2), RValue_MakeReal(3)};
  // Every other value of a larger array: apart however the compiler lays
  // out the test's own variables.
  RValue spread[5] = {RValue_MakeReal(1), RValue_MakeReal(0), RValue_MakeReal(2), RValue_MakeReal(0),
                      RValue_MakeReal(3)};
  RValue* inOrder[3] = {&values[0], &values[1], &values[2]};
  RValue* scattered[3] = {&spread[0], &spread[2], &spread[4]};
  // The first and last where one array would hold them, the middle apart.
  RValue* endsInOrder[3] = {&values[0], &spread[2], &values[2]};
  struct Case {
    const char* label;
    int argc;
    RValue** pointers;    // the pointer bridge, or
    RValue* direct;       // the bridge for values in one array
    const RValue* found;  // where the builtin should find them (null: a copy)
    std::vector<double> seen;
  };
  const Case cases[] = {
      {"one array", 3, inOrder, nullptr, values, {1, 2, 3}},
      {"scattered", 3, scattered, nullptr, nullptr, {1, 2, 3}},
      {"ends in order, middle apart", 3, endsInOrder, nullptr, nullptr, {1, 2, 3}},
      {"one array, two of three", 2, inOrder, nullptr, nullptr, {1, 2, -1}},
      {"values", 3, nullptr, values, values, {1, 2, 3}},
      {"values, one of three", 1, nullptr, values, nullptr, {1, -1, -1}},
  };
  for (const Case& t : cases) {
    RValue result = RValue_MakeUndefined();
    g_found = {};
    if (t.pointers != nullptr) Builtin_CallByIndex(nullptr, nullptr, result, t.argc, 0, t.pointers);
    else Builtin_CallWithValues(nullptr, nullptr, result, t.argc, 0, t.direct);
    if (t.found != nullptr) EXPECT_EQ(g_found.args, t.found) << t.label;
    else EXPECT_TRUE(g_found.args != values && g_found.args != spread) << t.label;
    EXPECT_EQ(g_found.values, t.seen) << t.label;
  }

  for (RValue** pointers : {inOrder, scattered}) {
    RValue result = RValue_MakeUndefined();
    const double before = pointers[0]->real;
    Builtin_CallByIndex(nullptr, nullptr, result, 1, 1, pointers);
    EXPECT_EQ(pointers[0]->real, before + 1);
  }
  RValue result = RValue_MakeUndefined();
  Builtin_CallWithValues(nullptr, nullptr, result, 1, 1, values);
  EXPECT_EQ(values[0].real, 3);
}

#ifndef NDEBUG
TEST_F(Registry, DebugBuildsStopABuiltinThatWritesArgumentsItWasNotMarkedFor) {
  Builtin_Register("bump_unmarked", Bump, 1);
  RValue value = RValue_MakeReal(1);
  RValue* pointer = &value;
  RValue result = RValue_MakeUndefined();
  EXPECT_DEATH(Builtin_CallByIndex(nullptr, nullptr, result, 1, 0, &pointer), "bump_unmarked changed its argument 1");
  EXPECT_DEATH(Builtin_CallWithValues(nullptr, nullptr, result, 1, 0, &value), "bump_unmarked changed its argument 1");
}
#endif

}  // namespace
