// Code entries, the compiled-code table, load binding, scripts and the
// script argument variables.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "core/program.h"
#include "core/value.h"
#include "support/error_capture.h"
#include "script_table.h"
#include "test_support.h"

namespace {

std::vector<std::string> g_ran;
CInstance* const kSelf = reinterpret_cast<CInstance*>(0x1000);
CInstance* const kOther = reinterpret_cast<CInstance*>(0x2000);

void EventA(CInstance* self, CInstance* other) {
  g_ran.push_back(std::string("A") + (self == kSelf ? "s" : "-") + (other == kOther ? "o" : "-"));
}
void EventB(CInstance*, CInstance*) { g_ran.push_back("B"); }

// Records what the argument variables read while it runs.
struct ArgView {
  int32_t argc = -1;
  std::vector<RValue*> pointers;
  double count = -1;
  std::string arg1;
  bool arg2Undefined = false;
} g_view;

void ScriptSum(CInstance*, CInstance*, RValue& result, int argc, RValue** args) {
  g_ran.push_back("sum");
  g_view.argc = argc;
  g_view.pointers.assign(args, args + argc);
  RValue v = RValue_MakeUndefined();
  ScriptArgs_GetCount(nullptr, ARRAY_INDEX_NONE, &v);
  g_view.count = v.real;
  ScriptArgs_GetArgumentN(1, ARRAY_INDEX_NONE, &v);
  g_view.arg1 = RValue_StringText(&v) ? RValue_StringText(&v) : "";
  ScriptArgs_GetArgumentN(2, ARRAY_INDEX_NONE, &v);
  g_view.arg2Undefined = v.IsUndefined();
  RValue_FreeToUndefined(&v);
  double sum = 0;
  for (int i = 0; i < argc; ++i) {
    if (args[i]->IsReal()) sum += args[i]->real;
  }
  RValue_AssignReal(&result, sum);
}

const CompiledUnitEntry kUnits[] = {
    {"qel_Object_a_Create_0", EventA, nullptr},
    {"qel_Object_b_Step_0", EventB, nullptr},
    {"qel_Script_sum", nullptr, ScriptSum},
};

BuiltinSlotEntry g_slotKnown{"known_builtin", -1};
BuiltinSlotEntry g_slotMissing{"missing_builtin", -1};
VariableNameEntry g_varHp{"hp", -1};
VariableNameEntry g_varName{"name", -1};

using test_support::Nop;

class Code : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ran.clear();
    g_view = ArgView{};
    info_ = CompiledGameInfo{};
    info_.unitCount = 3;
    info_.units = kUnits;
    info_.builtinSlots = slots_;
    info_.variables = variables_;
    info_.callStackHead = &CallStack_Head();
    CompiledGame_Install(&info_);
  }
  void TearDown() override {
    Script_Free();
    Code_FreeTable();
    Builtin_Free();
    CompiledGame_Install(nullptr);
    GameCode_Mode() = GameCodeMode{};
    Code_SetExecutionDisabled(false);
  }

  CompiledGameInfo info_{};
  BuiltinSlotEntry* slots_[3] = {&g_slotKnown, nullptr, nullptr};
  VariableNameEntry* variables_[3] = {&g_varHp, &g_varName, nullptr};
};

TEST_F(Code, EntriesBindToUnitsByCodeIndex) {
  EXPECT_TRUE(GameCode_Mode().compiled);
  const int32_t a = Code_AddEntry(0, 0);
  const int32_t b = Code_AddEntry(1, 1);
  const int32_t outside = Code_AddEntry(7, 0);
  const int32_t none = Code_AddEntry(-1, 0);
  EXPECT_EQ(Code_EntryCount(), 4);
  ASSERT_NE(Code_GetEntry(a), nullptr);
  EXPECT_STREQ(Code_GetEntry(a)->name, "qel_Object_a_Create_0");
  EXPECT_EQ(Code_GetEntry(a)->compiled, &kUnits[0]);
  EXPECT_EQ(Code_GetEntry(a)->kind, 1);
  EXPECT_EQ(Code_GetEntry(b)->kind, 2);
  EXPECT_EQ(Code_GetEntry(none), nullptr);
  EXPECT_EQ(Code_GetEntry(4), nullptr);
  EXPECT_EQ(Code_ListCount(), 3);
  EXPECT_EQ(Code_ListHead(), Code_GetEntry(outside));

  RValue result = RValue_MakeUndefined();
  for (int32_t i : {a, b, outside}) EXPECT_TRUE(Code_Execute(kSelf, kOther, Code_GetEntry(i), &result, 0));
  // The entry outside the table ran nothing.
  EXPECT_EQ(g_ran, (std::vector<std::string>{"Aso", "B"}));
  EXPECT_EQ(Code_GetEntry(outside)->compiled, nullptr);
}

TEST_F(Code, TableGrowsFromTheContainerCountAndFromNothing) {
  for (int32_t count : {0, 1, 3}) {
    Code_FreeTable();
    Code_SetContainerCount(count);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Code_AddEntry(i % 3, 0), i);
    EXPECT_EQ(Code_EntryCount(), 10);
    EXPECT_EQ(Code_GetEntry(9)->compiled, &kUnits[0]);
  }
}

TEST_F(Code, NoCodeModeStoresNoEntries) {
  CompiledGame_Install(nullptr);
  EXPECT_EQ(Code_AddEntry(0, 0), 0);
  EXPECT_EQ(Code_GetEntry(0), nullptr);
}

TEST_F(Code, ConstantEntryCopiesItsValueAndEntriesUnlink) {
  RValue result = RValue_MakeReal(1);
  {
    CCode constant(-1, 0);
    constant.kind = 3;
    RValue_CreateString(&constant.value, "seven");
    EXPECT_EQ(Code_ListCount(), 0);  // a negative index is never linked
    Code_Execute(nullptr, nullptr, &constant, &result, 0);
    EXPECT_STREQ(RValue_StringText(&result), "seven");
    EXPECT_EQ(result.str->refCount, 2);
  }
  EXPECT_EQ(result.str->refCount, 1);
  RValue_FreeToUndefined(&result);
  {
    CCode first(0, 0), second(1, 0);
    EXPECT_EQ(Code_ListCount(), 2);
  }
  EXPECT_EQ(Code_ListCount(), 0);
  EXPECT_EQ(Code_ListHead(), nullptr);
}

TEST_F(Code, ExecutionDisabledRunsNothingButSucceeds) {
  Code_SetExecutionDisabled(true);
  CCode code(0, 0);
  Error_State().codeError = true;
  EXPECT_TRUE(Code_Execute(kSelf, kOther, &code, nullptr, 0));
  EXPECT_TRUE(Error_State().codeError);  // untouched: nothing ran

  ScriptTable table({{"sum", 2}});
  table.Load();
  ASSERT_TRUE(Script_Prepare(nullptr));
  RValue args[1] = {RValue_MakeReal(2)};
  RValue result = RValue_MakeUndefined();
  EXPECT_TRUE(Script_Run(0, kSelf, kOther, 1, &result, args));
  EXPECT_TRUE(g_ran.empty());
  Error_ResetState();
}

// ---------------------------------------------------------------------------
// Load binding

TEST_F(Code, SlotsAndVariablesBindByName) {
  Builtin_Register("other_builtin", Nop, 0);
  Builtin_Register("known_builtin", Nop, 0);
  EXPECT_TRUE(CompiledGame_BindBuiltinSlots());
  EXPECT_EQ(g_slotKnown.slot, 1);
  EXPECT_TRUE(CompiledGame_SlotsBound());

  EXPECT_TRUE(CompiledGame_BindVariables([](const char* name) { return std::string(name) == "hp" ? 100000 : 100001; }));
  EXPECT_EQ(g_varHp.id, 100000);
  EXPECT_EQ(g_varName.id, 100001);
}

TEST_F(Code, UnknownSlotFailsTheLoadWithExitCodeOne) {
  Builtin_Register("known_builtin", Nop, 0);
  slots_[1] = &g_slotMissing;
  ErrorCapture capture;
  int code = -5;
  try {
    CompiledGame_BindBuiltinSlots();
  } catch (const FatalExit& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, 1);
  EXPECT_EQ(ErrorCapture::LastReport(), "Error on load\nUnable to find function missing_builtin\n");
  EXPECT_FALSE(CompiledGame_SlotsBound());
}

bool g_lastEndAborted = true;
TEST_F(Code, UnknownNamesEndAGameStartedByASwitch) {
  slots_[1] = &g_slotMissing;
  ErrorCapture capture;
  Error_State().startedByGameSwitch = true;
  Error_Names().endGame = [](bool abort) { g_lastEndAborted = abort; };
  EXPECT_FALSE(CompiledGame_BindBuiltinSlots());
  EXPECT_FALSE(g_lastEndAborted);  // the game ends; the run is not aborted
  Error_ResetState();
  Error_State().showDialog = false;
  Error_State().startedByGameSwitch = true;
  EXPECT_FALSE(CompiledGame_BindVariables([](const char*) { return -1; }));
  EXPECT_EQ(ErrorCapture::LastReport(), "Error on load\nUnable to find variable hp\n");
  Error_Names().endGame = nullptr;
}

// ---------------------------------------------------------------------------
// Scripts

TEST_F(Code, ScriptTableFindsNamesFromTheTop) {
  ScriptTable table({{"alpha", 0}, {"", 0}, {"dup", 1}, {"dup", 2}});
  table.Load();
  EXPECT_EQ(Script_Count(), 4);
  EXPECT_EQ(Script_Find("dup"), 3);
  EXPECT_EQ(Script_Find("alpha"), 0);
  EXPECT_EQ(Script_Find("beta"), -1);
  EXPECT_FALSE(Script_Exists(1));
  EXPECT_STREQ(Script_GetName(1), "<undefined>");
  EXPECT_STREQ(Script_GetName(4), "<undefined>");
  EXPECT_STREQ(Script_GetName(2), "dup");
  EXPECT_EQ(Script_Data(3)->codeIndex, 2);
}

TEST_F(Code, ScriptBodyShorterThanItsCountReadsWhatIsThere) {
  ScriptTable table({{"alpha", 0}, {"beta", 1}});
  std::vector<uint8_t> body = table.Body();
  body[0] = 200;  // claims 200 scripts
  Script_Load(body.data(), uint32_t(body.size()), table.Base());
  EXPECT_EQ(Script_Count(), 2);
  EXPECT_EQ(Script_Find("beta"), 1);
}

TEST_F(Code, RunPassesArgumentsAndConsumesThem) {
  ScriptTable table({{"sum", 2}, {"broken", 9}});
  table.Load();
  ASSERT_TRUE(Script_Prepare(nullptr));
  EXPECT_EQ(Script_Data(0)->compiled, &kUnits[2]);
  EXPECT_EQ(Script_Data(1)->compiled, nullptr);

  RValue outerArgs[1] = {RValue_MakeReal(99)};
  VM_Args = outerArgs;
  VM_ArgCount = 1;

  RValue args[3] = {RValue_MakeReal(1), RValue_MakeUndefined(), RValue_MakeReal(2)};
  RValue_CreateString(&args[1], "second");
  StringRef* text = args[1].str;
  ++text->refCount;
  RValue result = RValue_MakeUndefined();
  ASSERT_TRUE(Script_Run(0, kSelf, kOther, 3, &result, args));
  EXPECT_EQ(result.real, 3);
  EXPECT_EQ(g_view.argc, 3);
  EXPECT_EQ(g_view.pointers, (std::vector<RValue*>{&args[0], &args[1], &args[2]}));
  EXPECT_EQ(g_view.count, 3);
  EXPECT_EQ(g_view.arg1, "second");
  EXPECT_FALSE(g_view.arg2Undefined);
  for (const RValue& a : args) EXPECT_TRUE(a.IsUndefined());
  EXPECT_EQ(text->refCount, 1);  // the script's reference was released
  StringRef_Release(text);
  EXPECT_EQ(VM_Args, outerArgs);
  EXPECT_EQ(VM_ArgCount, 1);

  // A script whose unit is missing runs nothing but still consumes.
  RValue more[1] = {RValue_MakeReal(5)};
  EXPECT_TRUE(Script_Run(1, kSelf, kOther, 1, &result, more));
  EXPECT_TRUE(more[0].IsUndefined());

  // Index -1 and holes: false, arguments untouched.
  RValue kept[1] = {RValue_MakeReal(4)};
  EXPECT_FALSE(Script_Run(-1, kSelf, kOther, 1, &result, kept));
  EXPECT_FALSE(Script_Run(2, kSelf, kOther, 1, &result, kept));
  EXPECT_EQ(kept[0].real, 4);
  VM_Args = nullptr;
  VM_ArgCount = 0;
}

TEST_F(Code, PrepareRunsGlobalInitialisersOnTheGlobalTarget) {
  const uint32_t indexes[] = {0, 1, 8};
  Script_SetGlobalInitialisers(3, reinterpret_cast<const uint8_t*>(indexes));
  ASSERT_TRUE(Script_Prepare(kSelf));
  Script_SetGlobalInitialisers(0, nullptr);
  EXPECT_EQ(g_ran, (std::vector<std::string>{"As-", "B"}));
  EXPECT_EQ(Code_ListCount(), 0);  // the temporary entries are gone
}

// The initialisers point into a game file's bytes: a reset for the next game
// (a game switch) forgets them, so a file without its own runs none.
TEST_F(Code, AResetForgetsTheGlobalInitialisers) {
  const uint32_t indexes[] = {0, 1};
  Script_SetGlobalInitialisers(2, reinterpret_cast<const uint8_t*>(indexes));
  Script_Reset();
  ASSERT_TRUE(Script_Prepare(kSelf));
  EXPECT_TRUE(g_ran.empty());
}

TEST_F(Code, PrepareFailsWithoutCompiledOrBytecode) {
  ScriptTable table({{"sum", 2}});
  CompiledGame_Install(nullptr);
  table.Load();
  ErrorCapture capture;
  EXPECT_FALSE(Script_Prepare(nullptr));
  EXPECT_EQ(ErrorCapture::LastReport().rfind("COMPILATION ERROR in Script: sum\n", 0), 0u);
}

// ---------------------------------------------------------------------------
// Scripts that share code with an entry, and the locals of interpreted calls

// A stand-in interpreter: each entry's "bytecode" is only a size; entries 1
// and 4 share another entry's code.
struct FakeCode {
  const char* name;
  int32_t size;
  int32_t shares;
};
const FakeCode kFakeCode[] = {
    {"qel_Script_walk", 40, 0}, {"qel_Script_walk_alias", 40, 1}, {"anon_closure", 40, 0},
    {"qel_Script_jump", 12, 0}, {"anon_shared", 12, 1},
};
VMBuffer* FakeLoad(CCode* code, int32_t index) {
  if (index < 0 || index >= int32_t(std::size(kFakeCode))) return nullptr;
  code->name = kFakeCode[index].name;
  code->sharesCode = kFakeCode[index].shares;
  return reinterpret_cast<VMBuffer*>(new int32_t(kFakeCode[index].size));
}
void FakeDestroy(VMBuffer* buffer) { delete reinterpret_cast<int32_t*>(buffer); }
int32_t FakeSize(const VMBuffer* buffer) { return *reinterpret_cast<const int32_t*>(buffer); }
const CodeInterpreter kFakeInterpreter{.load = FakeLoad, .destroy = FakeDestroy, .size = FakeSize};

class SameCode : public ::testing::Test {
 protected:
  void SetUp() override {
    GameCode_Mode().bytecode = true;
    Code_Interpreter() = kFakeInterpreter;
    for (int32_t i = 0; i < int32_t(std::size(kFakeCode)); ++i) Code_AddEntry(i, 0);
  }
  void TearDown() override {
    Script_Free();
    Code_FreeTable();
    Code_Interpreter() = {};
    GameCode_Mode() = GameCodeMode{};
  }
};

TEST_F(SameCode, FindsTheHighestScriptOfTheSameSizeThatOwnsItsCode) {
  // "alias" shares walk's code: it is passed over although it is higher.
  ScriptTable table({{"walk", 0}, {"alias", 1}, {"jump", 3}});
  table.Load();
  ASSERT_TRUE(Script_Prepare(nullptr));
  EXPECT_EQ(Script_FindSameCode("anon_closure"), 0);
  EXPECT_STREQ(Script_NameForCode("anon_closure"), "walk");
  EXPECT_EQ(Script_FindSameCode("anon_shared"), 2);
  EXPECT_EQ(Script_FindSameCode("no_such_code"), -1);
  EXPECT_EQ(Script_NameForCode(nullptr), nullptr);
}

// An object-script unit without locals of its own names them through the
// script whose code it shares.
TEST_F(SameCode, AnObjectScriptUnitNamesItsLocalsThroughItsScript) {
  ScriptTable table({{"walk", 0}, {"alias", 1}, {"jump", 3}});
  table.Load();
  ASSERT_TRUE(Script_Prepare(nullptr));
  Code_Variable_Hooks().hasBytecode = true;
  const char* locals[] = {"i", "j"};
  Code_Variable_SetLocals("qel_Script_walk", locals, 2);
  ObjectScript_SetEnabled(true);
  EXPECT_STREQ(Code_Variable_GetName("anon_closure", -12, 100000), "i");
  EXPECT_STREQ(Code_Variable_GetName("anon_closure", -7, 100001), "j");
  EXPECT_STREQ(Code_Variable_GetName("no_such_code", -12, 100000), "<unknown variable>");
  ObjectScript_SetEnabled(false);
  // Outside object-script games the unit's own locals are all it has.
  EXPECT_STREQ(Code_Variable_GetName("anon_closure", -12, 100000), "<unknown variable>");
  Code_Variable_Hooks().hasBytecode = false;
  Code_Variable_Free();
}

TEST_F(SameCode, NoScriptOfThatSizeFindsNone) {
  ScriptTable table({{"jump", 3}});
  table.Load();
  ASSERT_TRUE(Script_Prepare(nullptr));
  EXPECT_EQ(Script_FindSameCode("anon_closure"), -1);
  EXPECT_EQ(Script_NameForCode("anon_closure"), nullptr);
}

TEST(Locals, ACallsLocalsAreUnsetSlotsWithoutAScope) {
  ZRObjectBase* locals = Locals_Create(3);
  ASSERT_NE(locals, nullptr);
  EXPECT_EQ(locals->slotCount, 3);
  EXPECT_EQ(locals->prototype, nullptr);
  ASSERT_NE(locals->slots, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(locals->slots[i].Kind(), VALUE_UNSET);
  ZRObjectBase_Free(locals);
}

// ---------------------------------------------------------------------------
// Argument variables

class ScriptArgs : public ::testing::Test {
 protected:
  void SetUp() override {
    RValue_CreateString(&args_[0], "first");
    RValue_CreateString(&args_[1], "second");
    VM_Args = args_;
    VM_ArgCount = 2;
  }
  void TearDown() override {
    for (RValue& a : args_) RValue_FreeToUndefined(&a);
    RValue_FreeToUndefined(&out_);
    VM_Args = nullptr;
    VM_ArgCount = 0;
  }
  RValue args_[2] = {RValue_MakeUndefined(), RValue_MakeUndefined()};
  RValue out_ = RValue_MakeUndefined();
};

TEST_F(ScriptArgs, ReadsTheRunningScriptsArguments) {
  ScriptArgs_GetCount(nullptr, ARRAY_INDEX_NONE, &out_);
  EXPECT_EQ(out_.real, 2);
  RValue_CreateString(&out_, "held");  // a held value is released first
  ScriptArgs_GetArgumentN(1, ARRAY_INDEX_NONE, &out_);
  EXPECT_STREQ(RValue_StringText(&out_), "second");
  ScriptArgs_GetArgumentN(2, ARRAY_INDEX_NONE, &out_);
  EXPECT_TRUE(out_.IsUndefined());
  ScriptArgs_GetArgument(nullptr, 0, &out_);
  EXPECT_STREQ(RValue_StringText(&out_), "first");
  EXPECT_EQ(args_[0].str->refCount, 2);

  // A fatal report: the run is asked to end.
  ErrorCapture capture;
  for (int32_t index : {2, -1, ARRAY_INDEX_NONE}) {
    Error_ResetState();
    Error_State().showDialog = false;
    RValue_SetString(&out_, "held");
    ScriptArgs_GetArgument(nullptr, index, &out_);
    EXPECT_TRUE(out_.IsUndefined());
    EXPECT_TRUE(Error_State().stopping);
    EXPECT_NE(ErrorCapture::LastReport().find("illegal access of argument, argument is not provided to script"),
              std::string::npos);
  }
}

TEST_F(ScriptArgs, ElementOfAnArrayArgument) {
  RValue element = RValue_MakeReal(42);
  RValue_SetIndexed(&args_[0], &element, 3);
  ScriptArgs_GetArgumentN(0, 3, &out_);
  EXPECT_EQ(out_.real, 42);
  ErrorCapture capture;
  const std::string report = ErrorCapture::ExpectFatal([&] {
    RValue number = RValue_MakeReal(1);
    RValue_Assign(&args_[1], &number);
    ScriptArgs_GetArgumentN(1, 3, &out_);
  });
  EXPECT_NE(report.find("not an array"), std::string::npos) << report;
}

TEST_F(ScriptArgs, WritesLandInTheirSlots) {
  RValue value = RValue_MakeReal(5);
  EXPECT_TRUE(ScriptArgs_SetArgument(nullptr, 20, &value));  // outside 0..15: slot 0
  EXPECT_EQ(args_[0].real, 5);
  value.real = 6;
  EXPECT_TRUE(ScriptArgs_SetArgumentN(1, ARRAY_INDEX_NONE, &value));
  EXPECT_EQ(args_[1].real, 6);
  // Past the list: dropped, nothing written beyond it.
  EXPECT_FALSE(ScriptArgs_SetArgument(nullptr, 5, &value));
  EXPECT_FALSE(ScriptArgs_SetArgumentN(2, ARRAY_INDEX_NONE, &value));
}

TEST_F(ScriptArgs, FixedValues) {
  ScriptArgs_GetPointerInvalid(nullptr, ARRAY_INDEX_NONE, &out_);
  EXPECT_EQ(out_.Kind(), VALUE_PTR);
  EXPECT_EQ(out_.i64, -1);
  ScriptArgs_GetPointerNull(nullptr, ARRAY_INDEX_NONE, &out_);
  EXPECT_EQ(out_.Kind(), VALUE_PTR);
  EXPECT_EQ(out_.ptr, nullptr);
  ScriptArgs_GetUndefined(nullptr, ARRAY_INDEX_NONE, &out_);
  EXPECT_TRUE(out_.IsUndefined());

  ScriptArgs_SetHeaderWord(0);
  ScriptArgs_GetDebugMode(nullptr, ARRAY_INDEX_NONE, &out_);
  EXPECT_EQ(out_.real, 1);
  ScriptArgs_SetHeaderWord(1);
  ScriptArgs_GetDebugMode(nullptr, ARRAY_INDEX_NONE, &out_);
  EXPECT_EQ(out_.real, 0);
  ScriptArgs_SetHeaderWord(0);

  Action_RelativeFlag() = true;
  ScriptArgs_GetRelative(nullptr, ARRAY_INDEX_NONE, &out_);
  EXPECT_EQ(out_.real, 1);
  Action_RelativeFlag() = false;
}

TEST(ScriptArgsTable, RegistrationOrder) {
  EXPECT_STREQ(kScriptArgsVariables[0].name, "argument_relative");
  EXPECT_STREQ(kScriptArgsVariables[1].name, "argument");
  EXPECT_STREQ(kScriptArgsVariables[2].name, "argument0");
  EXPECT_STREQ(kScriptArgsVariables[17].name, "argument15");
  EXPECT_STREQ(kScriptArgsVariables[18].name, "argument_count");
  EXPECT_STREQ(kScriptArgsVariables[22].name, "undefined");
  int writable = 0;
  for (const auto& v : kScriptArgsVariables) writable += v.setter != nullptr;
  EXPECT_EQ(writable, 17);
}

}  // namespace
