#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/program.h"
#include "core/value.h"
#include "platform/dialog.h"
#include "support/error_capture.h"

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

// A global written with a string leaves it holding that string's record
// with its own flags kept, the record counted once for it: whether the
// string is the record it already holds (with other flags), another record
// of the same text, or another text.
TEST_F(VariablesTest, AGlobalWrittenWithAStringHoldsItsRecordAndKeepsItsFlags) {
  Code_Variable_Define("address", -5, 0);
  ZRObjectBase* global = Variable_CreateGlobalObject(1);
  RValue held = RValue_MakeUndefined();
  RValue_CreateString(&held, "127.0.0.1");
  Variable_SetGlobal(100000, ARRAY_INDEX_NONE, &held);
  RValue& slot = global->slots[0];
  ASSERT_EQ(slot.flags, 7u);
  RValue sameText = RValue_MakeUndefined();
  RValue_CreateString(&sameText, "127.0.0.1");
  RValue otherText = RValue_MakeUndefined();
  RValue_CreateString(&otherText, "::1");
  for (RValue* written : {&held, &sameText, &held, &otherText, &held}) {
    written->flags = 0;
    const int32_t before = written->str->refCount;
    const bool holdsItAlready = slot.Kind() == VALUE_STRING && slot.str == written->str;
    Variable_SetGlobal(100000, ARRAY_INDEX_NONE, written);
    EXPECT_EQ(slot.Kind(), VALUE_STRING);
    EXPECT_EQ(slot.str, written->str);
    EXPECT_EQ(slot.flags, 7u);
    EXPECT_EQ(written->str->refCount, holdsItAlready ? before : before + 1);
  }
  RValue_FreeToUndefined(&held);
  RValue_FreeToUndefined(&sameText);
  RValue_FreeToUndefined(&otherText);
}

// A real global read as a whole is a plain copy of it whatever the value
// read into held (a string it held is released); read at an index it is
// still no array.
TEST_F(VariablesTest, ARealGlobalReadReleasesWhatItsResultHeldAndIsNoArray) {
  Code_Variable_Define("speed", -5, 0);
  Variable_CreateGlobalObject(1);
  RValue two = RValue_MakeReal(2);
  Variable_SetGlobal(100000, ARRAY_INDEX_NONE, &two);

  RValue out = RValue_MakeUndefined();
  RValue_CreateString(&out, "held before");
  RValue kept = RValue_MakeUndefined();  // a second holder, to see the read release its count
  RValue_Assign(&kept, &out);
  ASSERT_EQ(kept.str->refCount, 2);
  EXPECT_TRUE(Variable_GetGlobal(100000, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.Kind(), VALUE_REAL);
  EXPECT_EQ(out.real, 2.0);
  EXPECT_EQ(kept.str->refCount, 1);
  RValue_FreeToUndefined(&kept);

  ErrorCapture capture;
  const std::string report = ErrorCapture::ExpectFatal([&] { Variable_GetGlobal(100000, 0, &out); });
  EXPECT_NE(report.find("not an array"), std::string::npos) << report;
}

// Whole writes and reads of a global in the global object's slots are
// settled in fewer steps than the rest: each leaves what the scoped write
// and read (the general forms, through a scope chain whose one object is the
// global object) leave on a twin global given the same values, one after
// another: the slot's kind, flags and payload, the value read, and the
// records counted.
TEST_F(VariablesTest, AGlobalsWholeAccessLeavesWhatTheGeneralFormLeavesOnItsTwin) {
  Code_Variable_Define("fast", -5, 0);
  Code_Variable_Define("twin", -5, 1);
  ZRObjectBase* global = Variable_CreateGlobalObject(2);
  constexpr int32_t kFast = 100000;
  constexpr int32_t kTwin = 100001;
  RValue text = RValue_MakeUndefined();
  RValue_CreateString(&text, "a text");
  RValue otherText = RValue_MakeUndefined();
  RValue_CreateString(&otherText, "another");
  RValue flagged = RValue_MakeReal(3);
  flagged.flags = 5;
  RValue nan = RValue_MakeReal(0);
  nan.i64 = 0x7FF8000000000123;  // a payload a real copy keeps bit for bit
  RValue array = RValue_MakeUndefined();
  const RValue element = RValue_MakeReal(4);
  RValue_SetIndexed(&array, &element, 0);
  RValue one = RValue_MakeReal(1);
  RValue two = RValue_MakeReal(2);
  RValue undefined = RValue_MakeUndefined();
  const struct {
    const char* name;
    RValue* value;
    uint32_t slotFlags;  // given to both slots before the write (0: as they are)
  } writes[] = {{"a real over unset", &one, 0},         {"a real over a real", &two, 0},
                {"a real with flags", &flagged, 0},     {"a real over other flags", &one, 1},
                {"a text over a real", &text, 0},       {"the same text again", &text, 0},
                {"a real over a text", &nan, 0},        {"a text over a real again", &otherText, 0},
                {"another text over a text", &text, 0}, {"an array over a text", &array, 0},
                {"a real over an array", &two, 0},      {"undefined over a real", &undefined, 0},
                {"a real over undefined", &one, 0}};
  for (const auto& w : writes) {
    SCOPED_TRACE(w.name);
    if (w.slotFlags != 0) global->slots[0].flags = global->slots[1].flags = w.slotFlags;
    Variable_SetGlobal(kFast, ARRAY_INDEX_NONE, w.value);
    Variable_SetGlobalScoped(kTwin, ARRAY_INDEX_NONE, w.value);
    const RValue& fast = global->slots[0];
    const RValue& twin = global->slots[1];
    EXPECT_EQ(fast.kind, twin.kind);
    EXPECT_EQ(fast.flags, twin.flags);
    EXPECT_EQ(fast.i64, twin.i64);  // the same record for a text or an array
    // Read into values holding a text: the text released, the same value read.
    RValue readFast = RValue_MakeUndefined();
    RValue_Assign(&readFast, &otherText);
    RValue readTwin = RValue_MakeUndefined();
    RValue_Assign(&readTwin, &otherText);
    EXPECT_TRUE(Variable_GetGlobal(kFast, ARRAY_INDEX_NONE, &readFast));
    EXPECT_TRUE(Variable_GetGlobalScoped(kTwin, ARRAY_INDEX_NONE, &readTwin));
    EXPECT_EQ(readFast.kind, readTwin.kind);
    EXPECT_EQ(readFast.flags, readTwin.flags);
    EXPECT_EQ(readFast.i64, readTwin.i64);
    RValue_FreeToUndefined(&readFast);
    RValue_FreeToUndefined(&readTwin);
    // Each slot holding a record counts it once beside this test's own.
    for (const RValue* held : {&text, &otherText}) {
      const int32_t slotsHolding = (fast.Kind() == VALUE_STRING && fast.str == held->str ? 1 : 0) +
                                   (twin.Kind() == VALUE_STRING && twin.str == held->str ? 1 : 0);
      EXPECT_EQ(held->str->refCount, 1 + slotsHolding);
    }
  }
  RValue_FreeToUndefined(&text);
  RValue_FreeToUndefined(&otherText);
  RValue_FreeToUndefined(&array);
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
  Variable_SetCallableResolver(
      [](const char* name) -> void* { return std::string(name) == "draw_thing" ? &s_function : nullptr; });
  RValue out = RValue_MakeUndefined();
  EXPECT_TRUE(Variable_GetGlobal(100000, ARRAY_INDEX_NONE, &out));
  ASSERT_EQ(out.Kind(), VALUE_OBJECT);
  EXPECT_EQ(out.obj->kind, OBJECT_KIND_METHOD);
  EXPECT_EQ(static_cast<CScriptRef*>(out.obj)->valueA.ptr, &s_function);
  ZRObjectBase_Free(out.obj);
}

// The name lists answer the first position of a name, the same while they
// are short and walked as once they are long enough to keep an index; names
// written after the index was made are found too.
TEST_F(VariablesTest, NameListsAnswerTheFirstPositionBeforeAndAfterGrowing) {
  std::vector<std::string> names = {"alpha", "Alpha", "alp"};
  for (int i = 0; i < 20; ++i) names.push_back("filler_" + std::to_string(i));
  names.insert(names.end(), {"alpha_beta", "ALPHA", "alpha"});  // the last repeats position 0
  struct Case {
    const char* name;
    int32_t slot;  // -1: unknown
  };
  const Case early[] = {{"alpha", 0}, {"Alpha", 1}, {"alp", 2}, {"al", -1}, {"alpha_beta", -1}, {"", -1}};
  const Case late[] = {{"alpha", 0}, {"Alpha", 1}, {"alp", 2},     {"filler_7", 10}, {"alpha_beta", 23}, {"ALPHA", 24},
                       {"al", -1},   {"alph", -1}, {"alpha_", -1}, {"", -1},         {"filler_20", -1},  {"aLpHa", -1}};
  ZRObjectBase* global = Variable_CreateGlobalObject(1);
  Code_Variable_Hooks().runningCodeName = [] { return "qel_Script_many"; };
  std::vector<const char*> texts;
  for (const std::string& name : names) texts.push_back(name.c_str());
  Code_Variable_SetLocals("qel_Script_few", texts.data(), 3);
  Code_Variable_SetLocals("qel_Script_many", texts.data(), int32_t(texts.size()));

  auto check = [&](const char* when, const auto& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(when) + " \"" + c.name + "\"");
      const int32_t id = c.slot < 0 ? -1 : VARIABLE_ID_BASE + c.slot;
      EXPECT_EQ(Code_Variable_FindOnObject(global, c.name), c.slot);
      EXPECT_EQ(Code_Variable_Resolve(c.name, 0), id);
      EXPECT_EQ(Code_Variable_Define(c.name, -6, 0), id);
      EXPECT_EQ(Code_Variable_Resolve(c.name, 2), id) << "locals";
    }
  };
  for (int32_t i = 0; i < 3; ++i) Code_Variable_Define(texts[size_t(i)], -5, i);
  Code_Variable_Hooks().runningCodeName = [] { return "qel_Script_few"; };
  check("short", early);
  for (int32_t i = 3; i < int32_t(names.size()); ++i) Code_Variable_Define(texts[size_t(i)], -5, i);
  Code_Variable_Hooks().runningCodeName = [] { return "qel_Script_many"; };
  check("long", late);
  EXPECT_EQ(Code_Variable_FindOrAdd(global, "alpha"), 0);
  EXPECT_EQ(Code_Variable_FindOrAdd(global, "added_late"), int32_t(names.size()));
  EXPECT_EQ(Code_Variable_FindOnObject(global, "added_late"), int32_t(names.size()));

  // The names of code without bytecode: one id per name, new ones appended.
  for (size_t i = 0; i < 23; ++i) EXPECT_EQ(Code_Variable_Find(texts[i]), VARIABLE_ID_BASE + int32_t(i)) << texts[i];
  EXPECT_EQ(Code_Variable_Find("alpha"), VARIABLE_ID_BASE);
  EXPECT_EQ(Code_Variable_Find("filler_19"), VARIABLE_ID_BASE + 22);
  EXPECT_EQ(Code_Variable_Find("ALPHA"), VARIABLE_ID_BASE + 23);
  EXPECT_EQ(Code_Variable_Find("ALPHA"), VARIABLE_ID_BASE + 23);
  EXPECT_EQ(Code_Variable_Find("alpha_"), VARIABLE_ID_BASE + 24);
}

// Writes over positions that hold repeated names, prefixes and names that
// differ only in case, in the global and in the instance names, against a
// plain first-match walk of what was written.
TEST_F(VariablesTest, NamesFollowOverwritesLikeAWalk) {
  const char* const pool[] = {"hp", "HP", "hp_max", "h", "speed", "speed2", "Speed"};
  ZRObjectBase* global = Variable_CreateGlobalObject(1);
  struct List {
    const char* label;
    int32_t selector;
    ZRObjectBase* object;  // whose names FindOnObject and FindOrAdd use
    const char* (*nameAt)(int32_t slot);
  };
  const List lists[] = {{"global", -5, global, Code_Variable_GlobalName},
                        {"instance", -1, nullptr, Code_Variable_InstanceName}};
  for (const List& list : lists) {
    SCOPED_TRACE(list.label);
    std::vector<std::string> written;  // "" where nothing was written
    auto walk = [&](const std::string& name) {
      for (size_t i = 0; i < written.size(); ++i) {
        if (written[i] == name) return int32_t(i);
      }
      return -1;
    };
    std::mt19937 random(7);
    for (int step = 0; step < 600; ++step) {
      const std::string name = pool[random() % std::size(pool)];
      if (random() % 4 == 0) {
        const int32_t slot = walk(name) >= 0 ? walk(name) : int32_t(written.size());
        if (slot == int32_t(written.size())) written.push_back(name);
        ASSERT_EQ(Code_Variable_FindOrAdd(list.object, name.c_str()), slot) << "step " << step;
      } else {
        const size_t position = random() % 40;
        if (position >= written.size()) written.resize(position + 1);
        written[position] = name;
        Code_Variable_Define(name.c_str(), list.selector, int32_t(position));
      }
      for (const char* probe : pool) {
        ASSERT_EQ(Code_Variable_FindOnObject(list.object, probe), walk(probe))
            << "step " << step << " \"" << probe << "\"";
      }
    }
    for (int32_t slot = 0; slot < int32_t(written.size()); ++slot) {
      const char* name = list.nameAt(slot);
      EXPECT_EQ(name != nullptr ? name : "", written[size_t(slot)]) << slot;
    }
  }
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
