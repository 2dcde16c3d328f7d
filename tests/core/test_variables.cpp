#include <gtest/gtest.h>

#include <string>

#include "core/program.h"
#include "core/value.h"
#include "platform/dialog.h"

namespace {

std::string g_lastMessage;
DialogChoice NoCodeError(std::string_view, bool) { return DialogChoice::Ok; }
void RecordMessage(std::string_view, std::string_view text) { g_lastMessage = text; }
const DialogBackend kRecording{"recording", NoCodeError, RecordMessage};

bool GetNothing(CInstance*, int32_t, RValue*) { return true; }

class VariablesTest : public ::testing::Test {
 protected:
  void SetUp() override { Code_Variable_Init(0, 0); }
  void TearDown() override {
    BuiltinVariable_Reset();
    Variable_FreeGlobalObject();
    ZRObjectBase_FreePool();
    ObjectTable_Reset();
    ObjectScript_SetEnabled(false);
    ThisStack_Reset();
    Code_Variable_Free();
    Code_Variable_Hooks() = CodeVariableHooks{};
    Variable_SetCallableResolver(nullptr);
  }
};

TEST_F(VariablesTest, BuiltinTableStopsAt500) {
  Dialog_SetBackend(&kRecording);
  for (int i = 0; i < 500; ++i) BuiltinVariable_Register(("v" + std::to_string(i)).c_str(), GetNothing, nullptr);
  EXPECT_EQ(g_lastMessage, "");
  BuiltinVariable_Register("one_too_many", GetNothing, nullptr);
  Dialog_SetBackend(nullptr);
  EXPECT_EQ(g_lastMessage, "INTERNAL ERROR: Adding too many variables");
  EXPECT_EQ(BuiltinVariable_Count(), 500);
  EXPECT_EQ(BuiltinVariable_Find("one_too_many"), -1);
  EXPECT_EQ(BuiltinVariable_Find("v499"), 499);
  EXPECT_STREQ(BuiltinVariable_GetName(17), "v17");
  EXPECT_STREQ(BuiltinVariable_GetName(500), "<unknown built-in variable>");
  EXPECT_STREQ(BuiltinVariable_GetName(-1), "<unknown built-in variable>");
  EXPECT_FALSE(BuiltinVariable_Get(3).canSet);
}

TEST_F(VariablesTest, DefineResolveAndNames) {
  BuiltinVariable_Register("x", GetNothing, nullptr);
  Code_Variable_Hooks().hasBytecode = true;
  EXPECT_EQ(Code_Variable_Define("score_total", -5, 2), 100002);
  EXPECT_EQ(Code_Variable_Define("hp", -1, 0), 100000);
  EXPECT_EQ(Code_Variable_Define("hp", -6, 0), 100000);
  EXPECT_EQ(Code_Variable_Define("score_total", -6, 0), 100002);
  EXPECT_EQ(Code_Variable_Define("x", -6, 0), 0);
  EXPECT_EQ(Code_Variable_Resolve("x", 3), 0);
  EXPECT_EQ(Code_Variable_Resolve("hp", 1), 100000);
  EXPECT_EQ(Code_Variable_Resolve("hp", 0), -1);
  EXPECT_EQ(Code_Variable_Resolve("score_total", 0), 100002);
  EXPECT_EQ(Code_Variable_Resolve("nothing", 3), -1);

  const char* locals[] = {"i", "j"};
  Code_Variable_SetLocals("qel_Script_walk", locals, 2);
  Code_Variable_Hooks().runningCodeName = [] { return "qel_Script_walk"; };
  EXPECT_EQ(Code_Variable_Resolve("j", 2), 100001);

  EXPECT_STREQ(Code_Variable_GetName(nullptr, -5, 100002), "score_total");
  EXPECT_STREQ(Code_Variable_GetName(nullptr, -1, 100000), "hp");
  EXPECT_STREQ(Code_Variable_GetName(nullptr, 100005, 100000), "hp");
  EXPECT_STREQ(Code_Variable_GetName("qel_Script_walk", -7, 100001), "j");
  EXPECT_STREQ(Code_Variable_GetName(nullptr, 0, 0), "x");
  EXPECT_STREQ(Code_Variable_GetName(nullptr, -5, 100009), "<unknown variable>");
  EXPECT_STREQ(Code_Variable_GetName("qel_Script_none", -7, 100000), "<unknown variable>");

  // Without the script table an object-script unit's own locals are all it has.
  ObjectScript_SetEnabled(true);
  EXPECT_STREQ(Code_Variable_GetName("gml_other_unit", -12, 100000), "<unknown variable>");
  ObjectScript_SetEnabled(false);

  // Without bytecode names come from the defined list.
  Code_Variable_Hooks().hasBytecode = false;
  EXPECT_EQ(Code_Variable_Find("made_up"), 100000);
  EXPECT_EQ(Code_Variable_Find("made_up"), 100000);
  EXPECT_EQ(Code_Variable_Find("x"), 0);
  EXPECT_STREQ(Code_Variable_GetName(nullptr, -1, 100000), "made_up");
}

TEST_F(VariablesTest, GlobalReadWriteAndDeclaredFlags) {
  Code_Variable_Define("g0", -5, 0);
  Code_Variable_Define("g1", -5, 1);
  ZRObjectBase* global = Variable_CreateGlobalObject(2);
  EXPECT_EQ(global->generation, 3);
  EXPECT_EQ(Code_Variable_FindOnObject(global, "g1"), 1);
  EXPECT_EQ(Code_Variable_FindOrAdd(global, "g2"), 2);

  RValue five = RValue_MakeReal(5);
  Variable_SetGlobal(100001, ARRAY_INDEX_NONE, &five);
  RValue out = RValue_MakeUndefined();
  EXPECT_TRUE(Variable_GetGlobal(100001, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.real, 5.0);
  EXPECT_EQ(global->slots[1].flags, 7u) << "a first write declares the global";

  // A name added at run time reaches past the slots made at load.
  RValue six = RValue_MakeReal(6);
  Variable_SetGlobal(100002, ARRAY_INDEX_NONE, &six);
  EXPECT_TRUE(Variable_GetGlobalScoped(100002, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.real, 6.0);
  EXPECT_FALSE(Variable_GetGlobalScoped(100000, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.Kind(), VALUE_UNSET);

  // Deletion: absent is fine, flags 7 includes the deletable bit.
  EXPECT_TRUE(Variable_DeleteGlobalScoped(100000, ARRAY_INDEX_NONE));
  EXPECT_TRUE(Variable_DeleteGlobalScoped(100001, ARRAY_INDEX_NONE));
  EXPECT_EQ(global->slots[1].Kind(), VALUE_UNSET);
  global->slots[2].flags = 1;
  EXPECT_FALSE(Variable_DeleteGlobalScoped(100002, ARRAY_INDEX_NONE));
}

TEST_F(VariablesTest, ScopedWriteGoesToFirstObjectHoldingTheSlot) {
  Code_Variable_Define("a", -5, 0);
  ZRObjectBase* global = Variable_CreateGlobalObject(1);
  ZRObjectBase* front = ZRObjectBase_Alloc(1, VALUE_UNSET, true);
  GlobalScope_PushFront(front);
  RValue one = RValue_MakeReal(1);
  Variable_SetGlobalScoped(100000, ARRAY_INDEX_NONE, &one);
  EXPECT_EQ(front->slots[0].real, 1.0) << "nothing set: the chain's first object";
  EXPECT_EQ(global->slots[0].Kind(), VALUE_UNSET);
  ZRObjectBase_Free(front);
}

TEST_F(VariablesTest, UnsetGlobalNamingACallableReadsAsMethod) {
  Code_Variable_Define("draw_thing", -5, 0);
  Variable_CreateGlobalObject(1);
  static int s_function;
  Variable_SetCallableResolver([](const char* name) -> void* {
    return std::string(name) == "draw_thing" ? &s_function : nullptr;
  });
  RValue out = RValue_MakeUndefined();
  EXPECT_TRUE(Variable_GetGlobal(100000, ARRAY_INDEX_NONE, &out));
  ASSERT_EQ(out.Kind(), VALUE_OBJECT);
  EXPECT_EQ(out.obj->kind, OBJECT_KIND_METHOD);
  EXPECT_EQ(static_cast<CScriptRef*>(out.obj)->valueA.ptr, &s_function);
  ZRObjectBase_Free(out.obj);
}

TEST(CallStackRecord, PushAndPopChain) {
  CallStackRecord outer, inner;
  StackTraceRecord* before = CallStack_Head();
  CallStackRecord_Push(&outer, "qel_Script_a", 3);
  CallStackRecord_Push(&inner, "qel_Object_b", -1);
  EXPECT_EQ(CallStack_Head(), &inner);
  EXPECT_EQ(inner.next, &outer);
  EXPECT_STREQ(inner.name, "qel_Object_b");
  CallStackRecord_Pop(&inner);
  EXPECT_EQ(CallStack_Head(), &outer);
  CallStackRecord_Pop(&outer);
  EXPECT_EQ(CallStack_Head(), before);
}

}  // namespace
