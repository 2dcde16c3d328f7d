// The game-unit interface: a handful of units written the way the game's
// units are, bound through the compiled-game record and run through the
// runner's code entries and scripts.
#include <gtest/gtest.h>

#include "core/value.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "core/program.h"
#include "core/game_api.h"
#include "core/operators.h"
#include "support/error_capture.h"
#include "script_table.h"

// ---------------------------------------------------------------------------
// Builtins the test registers, standing in for the runner's families.

namespace {

std::map<int32_t, double> g_variables;  // id -> value, as set by test_set_var
struct Where {
  std::string unit;
  int32_t line;
  int depth;
  CInstance* self;
};
std::vector<Where> g_where;

void TestConcat(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  char* text = String_Concat(Arg_String(args, 0), Arg_String(args, 1));
  RValue_SetString(&result, text);
  MEM_FREE(text);
}

void TestSetVar(RValue&, CInstance*, CInstance*, int, RValue* args) {
  g_variables[Arg_Int32(args, 0)] = Arg_Real(args, 1);
}

void TestWhere(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  int depth = 0;
  for (const StackTraceRecord* r = CallStack_Head(); r != nullptr; r = r->next) ++depth;
  const StackTraceRecord* head = CallStack_Head();
  g_where.push_back({head ? head->name : "", head ? head->line : -1, depth, self});
  RValue_AssignReal(&result, head ? head->line : -1);
}

}  // namespace

// ---------------------------------------------------------------------------
// The units

static game::Builtin test_concat{"test_concat"};
static game::Builtin test_set_var{"test_set_var"};
static game::Builtin test_where{"test_where"};
static game::Builtin join_all_by_name{"join_all"};  // a callable of the container that is a script
static game::Var hp{"hp"};
static game::Var score{"score"};
static game::Var hp_elsewhere{"hp"};

// join_all(a, b, ...): the text of every argument, in order.
GAME_SCRIPT(join_all) {
  UNIT_LINE(1);
  game::Value text = "";
  for (int i = 0; i < args.count(); ++i) {
    UNIT_LINE(3);
    text = test_concat(text, args[i]);
  }
  UNIT_LINE(5);
  test_where();
  return text;
}

// greet(name): "Hello, " + name + "!" through join_all.
GAME_SCRIPT(greet) {
  UNIT_LINE(2);
  return join_all("Hello, ", args[0], "!");
}

// What tools/gamevars writes for a game: the hero's events name two variables.
constexpr ObjectVariableCount kHeroVariables[] = {{"obj_hero", 2}, {nullptr, 0}};
static const game::ObjectVariables kHeroVariablesGiven(kHeroVariables);
// A second table, of other files: its counts add to the first's.
constexpr ObjectVariableCount kMoreVariables[] = {{"obj_sidekick", 4}, {"obj_hero", 3}, {nullptr, 0}};
static const game::ObjectVariables kMoreVariablesGiven(kMoreVariables);

GAME_EVENT(obj_hero, Create, 0) {
  UNIT_LINE(1);
  test_set_var(hp.Id(), 100);
  UNIT_LINE(7);
  test_set_var(score.Id(), test_where());
}

// ---------------------------------------------------------------------------

namespace {

class GameApi : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Builtin_Register("test_concat", TestConcat, 2);
    Builtin_Register("test_set_var", TestSetVar, 2);
    Builtin_Register("test_where", TestWhere, 0);
    CompiledGameInfo* info = GameUnits_Info();
    CompiledGame_Install(info);
    // Scripts by name, pointing at their units' code indexes.
    scripts_ = new ScriptTable({{"greet", uint32_t(GameUnits_CodeIndex("qel_Script_greet"))},
                                {"join_all", uint32_t(GameUnits_CodeIndex("qel_Script_join_all"))}});
    scripts_->Load();
    ASSERT_TRUE(Script_Prepare(nullptr));
    ASSERT_TRUE(CompiledGame_BindBuiltinSlots());
    // The loader numbers the distinct names first; repeats find the same id.
    ASSERT_TRUE(CompiledGame_BindVariables([](const char* name) {
      const CompiledGameInfo* info = CompiledGame_Info();
      for (int32_t i = 0; i < info->instanceVariableCount; ++i) {
        if (std::string(info->variables[i]->name) == name) return 100000 + i;
      }
      return -1;
    }));
  }
  static void TearDownTestSuite() {
    Script_Free();
    Code_FreeTable();
    Builtin_Free();
    CompiledGame_Install(nullptr);
    GameCode_Mode() = GameCodeMode{};
    delete scripts_;
  }
  void SetUp() override {
    g_variables.clear();
    g_where.clear();
  }
  static ScriptTable* scripts_;
};
ScriptTable* GameApi::scripts_ = nullptr;

TEST_F(GameApi, UnitsAreNumberedByName) {
  const CompiledGameInfo* info = CompiledGame_Info();
  ASSERT_EQ(info->unitCount, 3);
  EXPECT_STREQ(info->units[0].name, "qel_Object_obj_hero_Create_0");
  EXPECT_STREQ(info->units[1].name, "qel_Script_greet");
  EXPECT_STREQ(info->units[2].name, "qel_Script_join_all");
  EXPECT_EQ(GameUnits_CodeIndex("qel_Script_greet"), 1);
  EXPECT_EQ(GameUnits_CodeIndex("nope"), -1);
  EXPECT_EQ(info->callStackHead, &CallStack_Head());
  EXPECT_EQ(info->instanceVariableCount, 2);
  ASSERT_NE(info->objectVariables, nullptr);
  EXPECT_STREQ(info->objectVariables[0].object, "obj_hero");
  EXPECT_EQ(info->objectVariables[0].variables, 5);
  EXPECT_STREQ(info->objectVariables[1].object, "obj_sidekick");
  EXPECT_EQ(info->objectVariables[1].variables, 4);
  EXPECT_EQ(info->objectVariables[2].object, nullptr);
}

TEST_F(GameApi, SlotsAndVariablesWereResolvedAtLoad) {
  EXPECT_EQ(test_concat.Slot(), 0);
  EXPECT_EQ(test_where.Slot(), 2);
  EXPECT_EQ(hp.Id(), 100000);
  EXPECT_EQ(score.Id(), 100001);
  EXPECT_EQ(hp_elsewhere.Id(), hp.Id());
}

TEST_F(GameApi, ScriptConcatenatesItsArguments) {
  RValue args[3] = {RValue_MakeUndefined(), RValue_MakeUndefined(), RValue_MakeUndefined()};
  RValue_CreateString(&args[0], "ab");
  RValue_CreateString(&args[1], "cd");
  RValue_CreateString(&args[2], "");
  RValue result = RValue_MakeUndefined();
  ASSERT_TRUE(Script_Run(Script_Find("join_all"), nullptr, nullptr, 3, &result, args));
  EXPECT_STREQ(RValue_StringText(&result), "abcd");
  for (const RValue& a : args) EXPECT_TRUE(a.IsUndefined());
  ASSERT_EQ(g_where.size(), 1u);
  EXPECT_EQ(g_where[0].unit, "qel_Script_join_all");
  EXPECT_EQ(g_where[0].line, 5);
  EXPECT_EQ(g_where[0].depth, 1);
  EXPECT_EQ(CallStack_Head(), nullptr);
  RValue_FreeToUndefined(&result);
}

// A Builtin reaches whatever kind of callable its name resolved to: the
// runner's builtins through the bridge, the container's scripts through
// their code.
TEST_F(GameApi, BuiltinCallsReachTheKindTheirSlotNames) {
  EXPECT_EQ(join_all_by_name.Slot(), CALLABLE_SCRIPT_BASE + Script_Find("join_all"));
  EXPECT_STREQ(test_concat("ab", 12).Text(), "ab12");
  EXPECT_STREQ(join_all_by_name("cd", 3, "e").Text(), "cd3e");
  EXPECT_EQ(g_where.size(), 1u);  // join_all ran, and called test_where once
}

TEST_F(GameApi, ScriptCallsAnotherScriptByName) {
  RValue args[1] = {RValue_MakeUndefined()};
  RValue_CreateString(&args[0], "Vesk");
  RValue result = RValue_MakeUndefined();
  ASSERT_TRUE(Script_Run(Script_Find("greet"), nullptr, nullptr, 1, &result, args));
  EXPECT_STREQ(RValue_StringText(&result), "Hello, Vesk!");
  ASSERT_EQ(g_where.size(), 1u);
  EXPECT_EQ(g_where[0].depth, 2);  // join_all inside greet
  RValue_FreeToUndefined(&result);
}

TEST_F(GameApi, EventSetsVariablesThroughItsCodeEntry) {
  CCode code(GameUnits_CodeIndex("qel_Object_obj_hero_Create_0"), 0);
  CInstance* hero = reinterpret_cast<CInstance*>(0x4000);
  EXPECT_TRUE(Code_Execute(hero, nullptr, &code, nullptr, 0));
  EXPECT_EQ(g_variables[hp.Id()], 100);
  EXPECT_EQ(g_variables[score.Id()], 7);  // the line the event had reached
  ASSERT_EQ(g_where.size(), 1u);
  EXPECT_EQ(g_where[0].self, hero);  // builtins run with the unit's self
  EXPECT_EQ(g_where[0].unit, "qel_Object_obj_hero_Create_0");
}

TEST_F(GameApi, ErrorInsideAUnitUnwindsItsFrame) {
  ErrorCapture capture;
  const std::string report = ErrorCapture::ExpectFatal([] {
    RValue three = RValue_MakeReal(3);
    RValue args[1] = {RValue_MakeUndefined()};  // an array: test_concat's getter complains
    RValue_SetIndexed(&args[0], &three, 0);
    RValue result = RValue_MakeUndefined();
    Script_Run(Script_Find("join_all"), nullptr, nullptr, 1, &result, args);
  });
  EXPECT_NE(report.find("test_concat"), std::string::npos) << report;
  EXPECT_EQ(CallStack_Head(), nullptr);
  EXPECT_EQ(game::UnitFrame::Current(), nullptr);
  EXPECT_EQ(Builtin_Running(), nullptr);
}

TEST(GameValue, CopiesShareAndReleaseStrings) {
  game::Value a = std::string("text");
  StringRef* record = a.Raw()->str;
  {
    game::Value b = a;
    game::Value c;
    c = b;
    EXPECT_EQ(record->refCount, 3);
    game::Value d = std::move(c);
    EXPECT_TRUE(c.IsUndefined());
    EXPECT_EQ(record->refCount, 3);
  }
  EXPECT_EQ(record->refCount, 1);
  EXPECT_STREQ(a.Text(), "text");
  EXPECT_EQ(game::Value(2.5).Real(), 2.5);
  EXPECT_STREQ(game::Value(2.5).Text(), "");
}

// Reals copy whole and other kinds count their references, whichever way a
// copy goes: a real written over a string releases it.
TEST(GameValue, CopiesOfRealsAndOfStringsOverEachOther) {
  game::Value text = std::string("held");
  StringRef* record = text.Raw()->str;
  game::Value slot = text;
  EXPECT_EQ(record->refCount, 2);
  const game::Value real = 4.5;
  slot = real;
  EXPECT_EQ(record->refCount, 1);
  EXPECT_EQ(slot.Real(), 4.5);
  game::Value copy = real;
  EXPECT_EQ(std::memcmp(copy.Raw(), real.Raw(), sizeof(RValue)), 0);
  copy = text;
  EXPECT_EQ(record->refCount, 2);
  const game::Value& same = copy;
  copy = same;
  EXPECT_EQ(record->refCount, 2);
}

// A text in the source compares as the string made of it would: every kind
// of value against texts of several lengths, either way round.
TEST(GameValue, ValuesAgainstTextsCompareAsAgainstTheirStrings) {
  using game::Value;
  RValue noText = RValue_MakeUndefined();
  noText.kind = VALUE_STRING;
  noText.str = StringRef::Create(nullptr);
  RValue noRecord = RValue_MakeUndefined();
  noRecord.kind = VALUE_STRING;
  Value array;
  RValue one = RValue_MakeReal(1);
  RValue_SetIndexed(array.Raw(), &one, 0);
  // clang-format off
  const Value values[] = {Value(), Value(0), Value(1), Value(true), Value(int64_t(7)), Value(""), Value("a"),
                          Value("ab"), Value("abc"), Value(std::string("abc")), Value::CopyOf(noText),
                          Value::CopyOf(noRecord), array};
  // clang-format on
  char buffer[] = "ab\0c";
  // Texts held by pointer (a table's names, an argument) as well; null is
  // the empty text.
  const char* const pointers[] = {"", "a", "abc", "abcd", nullptr};
  for (const Value& v : values) {
    EXPECT_EQ(v == "", v == Value(""));
    EXPECT_EQ(v == "abc", v == Value("abc"));
    EXPECT_EQ("ab" == v, Value("ab") == v);
    EXPECT_EQ(v != "a", v != Value("a"));
    EXPECT_EQ("a" != v, Value("a") != v);
    EXPECT_EQ(v == buffer, v == Value(buffer));
    for (const char* text : pointers) {
      const bool equal = v == Value(text);
      EXPECT_EQ(v == text, equal) << (text != nullptr ? text : "(null)");
      EXPECT_EQ(text == v, equal);
      EXPECT_EQ(v != text, !equal);
      EXPECT_EQ(text != v, !equal);
    }
  }
  // A literal 0 is the number, never a null text.
  EXPECT_TRUE(Value(0) == 0);
  EXPECT_FALSE(Value("") == 0);
  EXPECT_TRUE(Value("abc") == "abc");
  EXPECT_TRUE(Value::CopyOf(noText) == "");
  EXPECT_FALSE(Value::CopyOf(noRecord) == "");
  RValue_Free(&noText);
}

// A text in the source is made into a string once; a character array whose
// contents changed since gets a string of its own.
TEST(GameValue, SourceTextsAreSharedAndCheckedAgainstTheirText) {
  auto text = [] { return game::Value("shared"); };
  game::Value a = text(), b = text();
  EXPECT_EQ(a.Raw()->str, b.Raw()->str);
  char buffer[] = "abc";
  game::Value first = buffer;
  buffer[0] = 'x';
  game::Value second = buffer;
  EXPECT_STREQ(first.Text(), "abc");
  EXPECT_STREQ(second.Text(), "xbc");
}

// Source texts of one-byte characters, and their joins, are known to be so:
// the string builtins count their characters by their bytes.
TEST(GameValue, OneByteSourceTextsAndTheirJoinsAreMarked) {
  const auto marked = [](const game::Value& v) { return StringRef_IsOneByteText(v.Raw()->str, v.Text()); };
  EXPECT_TRUE(marked(game::Value("plain")));
  EXPECT_TRUE(marked(game::Value("plain") + game::Value(" and plain")));
  EXPECT_FALSE(marked(game::Value("caf\xC3\xA9")));
  EXPECT_FALSE(marked(game::Value("plain") + game::Value("caf\xC3\xA9")));
  EXPECT_TRUE(marked(game::Value::OfLiteral("a literal")));
}

TEST(GameValue, ArithmeticAndComparisonFollowTheRunnersRules) {
  using game::Value;
  EXPECT_EQ((Value(7) + 3).Real(), 10);
  EXPECT_EQ((Value(7) % 3).Real(), 1);
  EXPECT_EQ(game::div(Value(-7), 2).Real(), -3);
  EXPECT_STREQ((Value("ab") + "cd").Text(), "abcd");
  EXPECT_TRUE(Value(2.00000000001) == 2);  // within the maths epsilon
  EXPECT_FALSE(Value(2.0001) == 2);
  EXPECT_FALSE(Value(1) == "1");    // a number never equals a text
  EXPECT_TRUE(Value() == Value());  // undefined equals undefined
  EXPECT_TRUE(Value("abc") < "abd");
  EXPECT_TRUE(Value(0.6));  // true above 0.5
  EXPECT_FALSE(Value(0.5));
  Value n = 1;
  n += 2;
  n *= 4;
  EXPECT_EQ(n.Real(), 12);
  Value array;
  RValue seven = RValue_MakeReal(7);
  RValue_SetIndexed(array.Raw(), &seven, 1 * ARRAY_ROW_STRIDE + 2);
  EXPECT_EQ(array.at(1, 2).Real(), 7);
}

// A real is converted inline, every other kind by the runner: truncation
// toward zero, the smallest integer outside the range, an integer's or a
// text's own number; and which kinds are numbers.
TEST(GameValue, WholeNumbersAndNumberKindsAreTheRunnersOwn) {
  using game::Value;
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    RValue value;
    int32_t whole;
    bool number;
  } cases[] = {
      {RValue_MakeReal(0), 0, true},
      {RValue_MakeReal(-0.0), 0, true},
      {RValue_MakeReal(1.9), 1, true},
      {RValue_MakeReal(-1.9), -1, true},
      {RValue_MakeReal(2147483647.9), 2147483647, true},
      {RValue_MakeReal(2147483648.0), INT32_MIN, true},
      {RValue_MakeReal(-2147483648.9), INT32_MIN, true},
      {RValue_MakeReal(-2147483649.0), INT32_MIN, true},
      {RValue_MakeReal(1e300), INT32_MIN, true},
      {RValue_MakeReal(-inf), INT32_MIN, true},
      {RValue_MakeReal(std::nan("")), INT32_MIN, true},
      {RValue_MakeInt32(-7), -7, true},
      {RValue_MakeInt64(int64_t(1) << 32 | 5), 5, true},
      {RValue_MakeBool(true), 1, true},
      {RValue_MakeUndefined(), 0, false},
  };
  for (const auto& c : cases) {
    const Value v = Value::CopyOf(c.value);
    EXPECT_EQ(v.Int(), c.whole) << RValue_KindName(&c.value) << " " << c.value.real;
    EXPECT_EQ(v.IsNumber(), c.number) << RValue_KindName(&c.value);
  }
  EXPECT_EQ(Value("12").Int(), 12);
  EXPECT_FALSE(Value("12").IsNumber());
}

// Two reals take the inline path, every other pair the runner's own: the
// game's comparisons, sums and differences answer as the runner's compare
// and compound operators do, bit for bit, for every pair of a table of
// values (at and past the epsilon, signed zeros, infinities, values that are
// not numbers, other kinds), under the default epsilon, a wide one, none and
// one that is not a number.
TEST(GameValue, ComparisonsAndSumsAgreeWithTheRunnersOperators) {
  using game::Value;
  RValue int32 = RValue_MakeReal(0);
  int32.kind = VALUE_INT32;
  int32.i32 = 3;
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const Value values[] = {Value(0.0), Value(-0.0), Value(1e-10),       Value(-1e-10),        Value(2e-10),
                          Value(0.5), Value(1.0),  Value(1.0 + 1e-10), Value(1.0 + 2e-10),   Value(1.0 - 2e-10),
                          Value(3.0), Value(-3.0), Value(3 + 1e-11),   Value(inf),           Value(-inf),
                          Value(nan), Value(true), Value(int64_t(3)),  Value::CopyOf(int32), Value(),
                          Value("3")};
  const auto same = [](const RValue& a, const RValue& b) {
    return a.kind == b.kind && std::memcmp(&a.real, &b.real, sizeof a.real) == 0;
  };
  const double saved = Math_GetEpsilon();
  for (const double epsilon : {saved, 0.5, 0.0, nan}) {
    Math_SetEpsilon(epsilon);
    for (const Value& a : values) {
      for (const Value& b : values) {
        SCOPED_TRACE(testing::Message() << a.Real() << " (kind " << a.Raw()->kind << ") vs " << b.Real() << " (kind "
                                        << b.Raw()->kind << "), epsilon " << epsilon);
        const int order = Value_Compare(a.Raw(), b.Raw(), Math_GetEpsilon());
        EXPECT_EQ(a == b, order == 0);
        EXPECT_EQ(a != b, order != 0);
        EXPECT_EQ(a < b, order < 0);
        if (!a.IsNumber() || !b.IsNumber()) continue;
        RValue sum = *a.Raw(), difference = *a.Raw();
        RValue_AddAssign(&sum, const_cast<RValue*>(b.Raw()));
        RValue_SubAssign(&difference, const_cast<RValue*>(b.Raw()));
        Value added = a, taken = a;
        added += b;
        taken -= b;
        EXPECT_TRUE(same(*(a + b).Raw(), sum));
        EXPECT_TRUE(same(*added.Raw(), sum));
        EXPECT_TRUE(same(*(a - b).Raw(), difference));
        EXPECT_TRUE(same(*taken.Raw(), difference));
      }
    }
  }
  Math_SetEpsilon(saved);
}

}  // namespace
