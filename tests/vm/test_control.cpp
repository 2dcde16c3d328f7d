// Loops, script calls and returns, builtin calls, the checks that keep
// malformed bytecode from running, the debug tables, breakpoints, stepping
// and the disassembler.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/builtins.h"
#include "core/program.h"
#include "data/debug_writer.h"
#include "vm/debugger.h"
#include "vm/disassembler.h"
#include "vm/interp.h"
#include "vm/vm.h"
#include "vm_fixture.h"

using namespace vm_testing;

namespace {

std::vector<double> g_recorded;

void F_TestRecord(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  for (int i = 0; i < argc; ++i) g_recorded.push_back(RValue_ToReal(&args[i]));
  ResultReal(result, argc);
}

class Control : public VmTest {
 protected:
  void SetUp() override {
    VmTest::SetUp();
    if (Builtin_Find("test_record") < 0) Builtin_Register("test_record", F_TestRecord, -1);
    g_recorded.clear();
  }
};

const std::map<std::string, int32_t> kVars = {{"i", 100000}, {"sum", 100001}, {"a0", 0}, {"a1", 1}};

TEST_F(Control, LoopsCountWithLocalsAndBranches) {
  // sum = 0; for (i = 0; i < 100; i++) sum += i; return sum
  TestCode code(R"(
      push.d 0
      pop.v.d local.sum
      push.d 0
      pop.v.d local.i
    top:
      push.v local.i
      push.d 100
      set.d.v cmp=lt
      bf done
      push.v local.sum
      push.v local.i
      add.v.v
      pop.v.v local.sum
      push.v local.i
      push.d 1
      add.d.v
      pop.v.v local.i
      b top
    done:
      push.v local.sum
      ret.v
  )",
                kVars);
  EXPECT_EQ(code.Run().real, 4950);
  EXPECT_FALSE(VM_ErrorOccurred()) << LastError();
}

TEST_F(Control, BuiltinCallsTakeTheirArgumentsAndLeaveOneResult) {
  // The first argument is pushed last, so it is on top.
  TestCode code(R"(
      call.i test_record argc=0
      popz.v
      push.d 3
      conv.d.v
      push.d 2
      conv.d.v
      push.d 1
      conv.d.v
      call.i test_record argc=3
      ret.v
  )");
  EXPECT_EQ(code.Run().real, 3);
  EXPECT_EQ(g_recorded, (std::vector<double>{1, 2, 3}));
}

TEST_F(Control, ScriptCallsPassArgumentsAndReturn) {
  // double(x) = x * 2; quiet() exits; silent() runs off its end.
  TestCode twice("push.v -13.a0\npush.d 2\nmul.d.v\nret.v\n", kVars, {}, "gml_Script_double");
  TestCode quiet("push.d 7\nexit.i\n", {}, {}, "gml_Script_quiet");
  TestCode silent("push.d 7\npopz.d\n", {}, {}, "gml_Script_silent");
  InstallScripts({{"double", twice.Release()}, {"quiet", quiet.Release()}, {"silent", silent.Release()}});
  const std::map<std::string, int32_t> scripts = {{"double", 0}, {"quiet", 1}, {"silent", 2}};
  TestCode caller(R"(
      push.d 21
      conv.d.v
      call.i double argc=1
      call.i quiet argc=0
      add.v.v
      call.i silent argc=0
      add.v.v
      ret.v
  )",
                  kVars, scripts);
  EXPECT_EQ(caller.Run().real, 42);
  EXPECT_FALSE(VM_ErrorOccurred()) << LastError();
}

TEST_F(Control, DeepRecursionGrowsTheStackAndKeepsArguments) {
  // depth(n) = n <= 0 ? 0 : 1 + depth(n - 1), run for 3000 levels.
  TestCode depth(R"(
      push.v -13.a0
      push.d 0
      set.d.v cmp=le
      bf more
      push.d 0
      conv.d.v
      ret.v
    more:
      push.v -13.a0
      push.d 1
      sub.d.v
      call.i depth argc=1
      push.d 1
      add.d.v
      ret.v
  )",
                 kVars, {{"depth", 0}}, "gml_Script_depth");
  InstallScripts({{"depth", depth.Release()}});
  TestCode caller("push.d 3000\nconv.d.v\ncall.i depth argc=1\nret.v\n", {}, {{"depth", 0}});
  EXPECT_EQ(caller.Run().real, 3000);
  EXPECT_FALSE(VM_ErrorOccurred()) << LastError();
}

// A script call keeps the callee it found until the script table changes:
// then it finds the script again (a stale callee would be freed code, which
// ASan catches), and a script that is gone is an error again.
TEST_F(Control, ScriptCallsFindTheirScriptAgainAfterTheTableChanges) {
  TestCode caller("push.d 20\nconv.d.v\ncall.i next argc=1\nret.v\n", kVars, {{"next", 0}});
  struct Step {
    const char* body;  // of script 0, or null for a table without it
    double expected;
  };
  const Step steps[] = {{"push.v -13.a0\npush.d 1\nadd.d.v\nret.v\n", 21},
                        {"push.v -13.a0\npush.d 2\nmul.d.v\nret.v\n", 40},
                        {nullptr, 0},
                        {"push.v -13.a0\nret.v\n", 20}};
  std::vector<std::unique_ptr<TestCode>> bodies;  // their bytes outlive the scripts
  for (const Step& step : steps) {
    VM_ClearError();
    if (step.body != nullptr) {
      bodies.push_back(
          std::make_unique<TestCode>(step.body, kVars, std::map<std::string, int32_t>{}, "gml_Script_next"));
      InstallScripts({{"next", bodies.back()->Release()}});
    } else {
      InstallScripts({});
    }
    for (int run = 0; run < 2; ++run) {
      const RValue result = caller.Run();
      if (step.body == nullptr) {
        EXPECT_TRUE(VM_ErrorOccurred());
        EXPECT_NE(LastError().find("call to non-existent script"), std::string::npos) << LastError();
      } else {
        EXPECT_FALSE(VM_ErrorOccurred()) << LastError();
        EXPECT_EQ(result.real, step.expected) << step.body;
      }
    }
  }
}

// A builtin gets the caller's values on the interpreter's stack, not copies:
// one marked as writing them (the object-script delete) consumes its
// argument, which is then released exactly once.
void F_TestConsume(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc > 0) RValue_FreeToUndefined(&args[0]);
  ResultReal(result, argc);
}

TEST_F(Control, ABuiltinThatConsumesItsArgumentReleasesItOnce) {
  if (Builtin_Find("test_consume") < 0)
    Builtin_Register("test_consume", F_TestConsume, 1, true, BuiltinArguments::kWritten);
  TestCode code("push.v -13.a0\ncall.i test_consume argc=1\nret.v\n", kVars);
  RValue argument = RValue_MakeUndefined();
  RValue_CreateString(&argument, "consumed");
  StringRef* text = argument.str;
  ++text->refCount;  // ours, to watch the others come and go
  EXPECT_EQ(code.Run(1, &argument).real, 1);
  EXPECT_FALSE(VM_ErrorOccurred()) << LastError();
  EXPECT_EQ(text->refCount, 1);
  StringRef_Release(text);
}

TEST_F(Control, AReturnReleasesEachLocalAndArgumentOnceWhereverItLies) {
  // keep(x, text): i = x; sum = text; return i. The values popped with the
  // call hold a real first and a string after it, both among the locals and
  // among the arguments; each string reference the call took goes with it.
  TestCode keep("push.v -13.a0\npop.v.v local.i\npush.v -13.a1\npop.v.v local.sum\npush.v local.i\nret.v\n", kVars, {},
                "gml_Script_keep");
  InstallScripts({{"keep", keep.Release()}});
  TestCode caller("push.v -13.a1\npush.v -13.a0\ncall.i keep argc=2\nret.v\n", kVars, {{"keep", 0}});
  RValue arguments[2] = {RValue_MakeReal(7), RValue_MakeUndefined()};
  RValue_CreateString(&arguments[1], "kept");
  StringRef* text = arguments[1].str;
  ++text->refCount;  // ours, to watch the others come and go (the run takes the argument's)
  EXPECT_EQ(caller.Run(2, arguments).real, 7);
  EXPECT_FALSE(VM_ErrorOccurred()) << LastError();
  EXPECT_EQ(text->refCount, 1);
  StringRef_Release(text);
}

// The levels' local i, innermost first, as the debugger's views read them
// from the deepest call (-1 for a level with no i set).
std::vector<double> g_levels;

double LocalI(ZRObjectBase* locals) {
  const bool set = locals != nullptr && locals->slotCount > 0 && locals->slots[0].Kind() != VALUE_UNSET;
  return set ? RValue_ToReal(&locals->slots[0]) : -1;
}

void F_TestLocalsAtLevels(RValue& result, CInstance*, CInstance*, int, RValue*) {
  VMExecFrame* frame = VM_RunningFrame();
  g_levels = {LocalI(VM_FrameLocals(frame))};
  DebugWriter out;
  VM_WriteCallStack(out, frame, true,
                    [](DebugWriter&, ZRObjectBase* locals, bool) { g_levels.push_back(LocalI(locals)); });
  ResultReal(result, 0);
}

TEST_F(Control, EachCallHasItsOwnLocalsThroughRecursionAndStackMoves) {
  // sum(n): i = n; s = "kept"; n <= 0 ? probe() : sum(n - 1) + i. The
  // caller's i must still be its own after every nested call came and went,
  // also once the stack has moved to larger blocks; the string each level
  // keeps is released with its level.
  if (Builtin_Find("test_locals_at_levels") < 0) Builtin_Register("test_locals_at_levels", F_TestLocalsAtLevels, 0);
  TestCode sum(R"(
      push.v -13.a0
      pop.v.v local.i
      push.s "kept"
      pop.v.s local.sum
      push.v local.i
      push.d 0
      set.d.v cmp=le
      bf more
      call.i test_locals_at_levels argc=0
      ret.v
    more:
      push.v local.i
      push.d 1
      sub.d.v
      call.i sum argc=1
      push.v local.i
      add.v.v
      ret.v
  )",
               kVars, {{"sum", 0}}, "gml_Script_sum");
  InstallScripts({{"sum", sum.Release()}});
  const std::pair<int, double> cases[] = {{4, 10}, {3000, 4501500}};
  for (const auto& [n, expected] : cases) {
    RValue argument = RValue_MakeReal(n);
    TestCode caller("push.v -13.a0\ncall.i sum argc=1\nret.v\n", kVars, {{"sum", 0}});
    EXPECT_EQ(caller.Run(1, &argument).real, expected) << n;
    EXPECT_FALSE(VM_ErrorOccurred()) << LastError();
    // The deepest level, then its callers up to the caller's code (no i);
    // the view stops at 100 nested levels.
    ASSERT_EQ(g_levels.size(), size_t(std::min(n + 2, 101))) << n;
    for (size_t level = 0; level < g_levels.size(); ++level)
      EXPECT_EQ(g_levels[level], int(level) <= n ? double(level) : -1) << n << " level " << level;
  }
}

// Runs of instructions that the loop takes as one step (a read, a double
// constant and an operation; an argument stored into a local; a read
// returned) give what the instructions give one by one, which is how the
// debugger's loop runs them: also for values other than reals, for a local
// that holds a string, for a return that ends the run, and for a jump into
// the middle of such a run.
TEST_F(Control, JoinedInstructionsGiveWhatTheyGiveOneByOne) {
  struct Case {
    const char* label;
    const char* code;
    RValue argument;
    double expected;
  };
  const char* kSubtract = "push.v -13.a0\npush.d 1\nsub.d.v\nret.v\n";
  const char* kCompare =
      "push.v -13.a0\npush.d 2\nset.d.v cmp=lt\nbf big\npush.d 1\nconv.d.v\nret.v\n"
      "big:\npush.d 2\nconv.d.v\nret.v\n";
  const char* kIntoTheMiddle = R"(
      push.v -13.a0
      push.d 0
      set.d.v cmp=eq
      bt skip
      push.v -13.a0
    middle:
      push.d 3
      sub.d.v
      ret.v
    skip:
      push.d 100
      conv.d.v
      b middle
  )";
  const char* kLocal = "push.v -13.a0\npop.v.v local.i\npush.v local.i\npush.d 2\nmul.d.v\nret.v\n";
  const char* kOverAString = "push.s \"old\"\npop.v.s local.i\npush.v -13.a0\npop.v.v local.i\npush.v local.i\nret.v\n";
  const char* kReturned = "push.v -13.a0\nret.v\n";
  const char* kCallReturned = "push.v -13.a0\ncall.i same argc=1\nret.v\n";
  const char* kCallReturnedLocal = "push.v -13.a0\ncall.i kept argc=1\nret.v\n";
  TestCode same(kReturned, kVars, {}, "gml_Script_same");
  TestCode kept("push.v -13.a0\npop.v.v local.i\npush.v local.i\nret.v\n", kVars, {}, "gml_Script_kept");
  InstallScripts({{"same", same.Release()}, {"kept", kept.Release()}});
  const std::map<std::string, int32_t> scripts = {{"same", 0}, {"kept", 1}};
  const Case cases[] = {
      {"a real less one", kSubtract, RValue_MakeReal(5), 4},
      {"a bool less one", kSubtract, RValue_MakeBool(true), 0},
      {"a compare that holds", kCompare, RValue_MakeReal(1), 1},
      {"a compare that fails", kCompare, RValue_MakeReal(2), 2},
      {"a bool compared", kCompare, RValue_MakeBool(true), 1},
      {"the whole run", kIntoTheMiddle, RValue_MakeReal(5), 2},
      {"a jump into its middle", kIntoTheMiddle, RValue_MakeReal(0), 97},
      {"through a local", kLocal, RValue_MakeReal(4), 8},
      {"a bool through a local", kLocal, RValue_MakeBool(true), 2},
      {"into a local holding a string", kOverAString, RValue_MakeReal(7), 7},
      {"returned at the end of the run", kReturned, RValue_MakeReal(6), 6},
      {"returned from a call", kCallReturned, RValue_MakeReal(3), 3},
      {"a bool returned from a call", kCallReturned, RValue_MakeBool(true), 1},
      {"a local returned from a call", kCallReturnedLocal, RValue_MakeReal(9), 9},
  };
  for (const Case& c : cases) {
    TestCode code(c.code, kVars, scripts);
    for (const bool oneByOne : {false, true}) {
      if (oneByOne) VM_DebuggerAttached() = true;
      RValue argument = c.argument;
      RValue result = code.Run(1, &argument);
      VM_DebuggerHooks() = VMDebuggerHooks{};
      VM_DebuggerAttached() = false;
      EXPECT_EQ(RValue_ToReal(&result), c.expected) << c.label << (oneByOne ? ", one by one" : "");
      EXPECT_FALSE(VM_ErrorOccurred()) << c.label << ": " << LastError();
    }
  }
}

TEST_F(Control, EndlessRecursionEndsWithAnError) {
  TestCode forever("call.i forever argc=0\nret.v\n", {}, {{"forever", 0}}, "gml_Script_forever");
  InstallScripts({{"forever", forever.Release()}});
  TestCode caller("call.i forever argc=0\nret.v\n", {}, {{"forever", 0}});
  caller.Run();
  EXPECT_NE(LastError().find("Stack overflow detected"), std::string::npos) << LastError();
}

// Malformed code never runs: checked once, before the first instruction.
TEST_F(Control, MalformedCodeIsRefusedBeforeItRuns) {
  const std::pair<const char*, const char*> cases[] = {
      {"push.d 1\nop01\n", "unknown instruction"},
      {"b 0x100\n", "a jump leaves the code"},
      {"push.d 1\nb 0x10\n", "a jump leaves the code"},  // into an operand
  };
  for (const auto& [text, why] : cases) {
    VM_ClearError();
    TestCode code(std::string("call.i test_record argc=0\npopz.v\n") + text);
    code.Run();
    EXPECT_TRUE(g_recorded.empty()) << text;
    EXPECT_NE(LastError().find(why), std::string::npos) << text << ": [" << LastError() << "]";
  }
  // An operand cut off by the end of the code.
  std::vector<uint8_t> cut = Assemble("push.d 1\n").bytes;
  cut.resize(8);
  VMBuffer buffer;
  buffer.fileCode = cut.data();
  buffer.size = 8;
  EXPECT_FALSE(VMBuffer_Setup(&buffer));
  EXPECT_STREQ(buffer.fault, "the operand runs past the end of the code");
}

TEST_F(Control, UnderflowsAndBadIdsAreErrorsNotCrashes) {
  const std::pair<const char*, const char*> cases[] = {
      {"add.d.d\n", "Stack underflow"},
      {"popz.v\n", "Stack underflow"},
      {"ret.v\n", "Stack underflow"},
      {"push.d 1\npush.d 1\npush.d 1\npush.d 1\npush.d 1\npush.d 1\npopenv 0x0\n", "popenv without a with-block"},
      {"push.b.v $nothing$ raw=0x0fffffff\n", "DoPushBuiltin :: variable index is out of range"},
      {"push.g.v $nothing$ raw=0x000186a0\nret.v\n", "global variable name"},
      {"push.v global.g\nret.v\n", "not set before reading it"},
      {"call.i 499998 argc=0\n", "call to non-existent script"},
      {"pop.e.v imm=32512\n", "Stack underflow"},  // the shuffle pops 1016 bytes
  };
  for (const auto& [text, message] : cases) {
    VM_ClearError();
    TestCode code(text, {{"g", 100000 + 5000}});
    code.Run();
    EXPECT_NE(LastError().find(message), std::string::npos) << text << ": [" << LastError() << "]";
  }
}

// Code may name a variable id far past every name the program knows (a
// broken or hostile game file): a read finds nothing set and a write goes
// nowhere, and neither grows the globals to reach the id (200 million slots
// would be gigabytes).
TEST_F(Control, AVariablePastEveryNameIsUnsetAndTakesNoMemory) {
  for (const char* text : {"push.v global.far\nret.v\n", "push.d 1\npop.v.d global.far\npush.v global.far\nret.v\n"}) {
    VM_ClearError();
    TestCode code(text, {{"far", 100000 + 200000000}});
    code.Run();
    EXPECT_NE(LastError().find("not set before reading it"), std::string::npos) << text << ": [" << LastError() << "]";
  }
  EXPECT_LT(Variable_GlobalObject()->slotCapacity, 1 << 16);
}

// Slots carry no kind at run time, so code that would read one kind of slot
// as another is refused before it runs; well-formed code of every shape runs.
TEST_F(Control, TheStackCheckRefusesCodeThatMixesSlotKinds) {
  const std::pair<const char*, const char*> refused[] = {
      {"push.d 1\nconv.s.v\nret.v\n", "an instruction reads a slot of another kind"},
      {"push.s \"a\"\npush.d 2\nadd.d.d\npopz.d\n", "an instruction reads a slot of another kind"},
      {"push.i 1\ndup.v 0\n", "an instruction reads a slot of another kind"},
      {"push.i 0\nbt skip\npush.d 1\nskip:\npush.d 2\nexit.i\n", "paths meet with different stacks"},
      {"loop:\npush.d 1\nb loop\n", "paths meet with different stacks"},
      {"push.d 1\npush.v global.g\npop.e.v imm=1\n", "an instruction cuts a slot"},
  };
  for (const auto& [text, fault] : refused) {
    VM_ClearError();
    TestCode code(text, {{"g", 100000 + 5000}});
    code.Run();
    EXPECT_NE(LastError().find(std::string("Malformed bytecode in test_code at ")), std::string::npos) << text;
    EXPECT_NE(LastError().find(fault), std::string::npos) << text << ": [" << LastError() << "]";
  }
  // Joins, with-blocks, calls and conversions that agree on their slots.
  TestCode fine("push.i 0\nbf other\npush.d 1\nb join\nother:\npush.d 2\njoin:\nconv.d.v\nret.v\n");
  VM_ClearError();
  EXPECT_EQ(fine.Run().real, 2);
  EXPECT_FALSE(VM_ErrorOccurred()) << LastError();
}

// What code that runs off its end leaves on top is its result only when it
// is a value: a number there is not read as one.
TEST_F(Control, RunningOffTheEndGivesAValueResultOnly) {
  TestCode value("push.d 3\nconv.d.v\n");
  EXPECT_EQ(value.Run().real, 3);
  TestCode number("push.d 3\n");
  EXPECT_EQ(number.Run().Kind(), VALUE_UNDEFINED);
  EXPECT_FALSE(VM_ErrorOccurred()) << LastError();
}

TEST_F(Control, OldBytecodeIsRenumbered) {
  // Version 14: old opcode 19 (a comparison) becomes set with kind 3.
  const uint32_t old = (19u << 24) | 0x00220000u;
  EXPECT_EQ(Bytecode_RenumberOldWord(old), 0x15220300u);
  // Old 0x17 (b) is now 22; flags above bit 28 stay.
  EXPECT_EQ(Bytecode_RenumberOldWord(0xB7000004u) >> 24, 0xB6u);
}

TEST_F(Control, ABreakWordInTheCodeItselfDoesNotStopTheRun) {
  TestCode code("break types=0xf\npush.d 4\nconv.d.v\nret.v\n");
  EXPECT_EQ(code.Run().real, 4);
  EXPECT_FALSE(VM_ErrorOccurred()) << LastError();
}

TEST_F(Control, AWordWithoutOperandSizeHasNoOperand) {
  // push with bit 30 and type .e: the immediate, and the next word follows at once.
  TestCode code("push.e 9\nconv.i.d\nconv.d.v\nret.v\n");
  EXPECT_EQ(code.Run().real, 9);
}

TEST_F(Control, DebugTablesNameTheSourceLine) {
  const char* source = "a = 1;\nb = 2;\nc = 3;";
  const DebugEntry entries[] = {{0, 0}, {8, 7}, {16, 14}};
  EXPECT_EQ(DebugInfo_SourceLine(DebugInfo_FindEntry(entries, 3, 20), source, nullptr), 3);
  EXPECT_EQ(DebugInfo_SourceLine(DebugInfo_FindEntry(entries, 3, 9), source, nullptr), 2);
  EXPECT_STREQ(DebugInfo_LineText(DebugInfo_FindEntry(entries, 3, 9), source), "b = 2;");
  EXPECT_EQ(DebugInfo_FindEntry(entries + 1, 2, 4), nullptr);
  const DebugEntry beyond{0, 999};
  EXPECT_EQ(DebugInfo_SourceLine(&beyond, source, nullptr), 3);  // clamped to the last character
  const char* directed = "#line foo 10\nx\ny";
  const DebugEntry second{0, 13};
  char* name = nullptr;
  EXPECT_EQ(DebugInfo_SourceLine(&second, directed, &name), 10);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "foo");
  free(name);

  // A runtime error in code with a table names its line.
  TestCode code("push.d 1\npop.v.d local.i\npush.d 1\npush.d 0\nmod.d.d\nret.d\n", kVars, {}, "gml_Script_bad");
  const int32_t pairs[] = {0, 0, 12, 7};
  VM_SetDebugInfo(code.code(), pairs, 2, "i = 1;\nreturn 1 % 0;");
  code.Run();
  const std::string report = LastErrorReport();
  EXPECT_NE(report.find("DoMod :: Divide by zero"), std::string::npos) << report;
  EXPECT_NE(report.find("(line 2) - return 1 % 0;"), std::string::npos) << report;
}

TEST_F(Control, BreakpointsPatchAndUnpatchTheBreakWord) {
  TestCode code("push.d 1\nconv.d.v\nret.v\n");
  uint32_t* word = VM_CodeWord(code.code(), 12);
  ASSERT_NE(word, nullptr);
  const uint32_t original = *word;
  EXPECT_TRUE(Breakpoint_Add(word, 0, nullptr));
  EXPECT_FALSE(Breakpoint_Add(word, 0, nullptr));  // one entry per address
  EXPECT_EQ(Breakpoint_Count(), 1);
  Breakpoint_ArmAll();
  EXPECT_EQ(*word, 0xFFFF0000u);
  // Running over an armed breakpoint stops there, runs the saved word, and
  // arms it again.
  static int pauses = 0;
  pauses = 0;
  VM_DebuggerAttached() = true;
  VM_DebuggerHooks().pause = [](VMExecFrame*) { ++pauses; };
  EXPECT_EQ(code.Run().real, 1);
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(*word, 0xFFFF0000u);
  VM_DebuggerHooks() = VMDebuggerHooks{};
  VM_DebuggerAttached() = false;
  Breakpoint_DisarmAll();
  EXPECT_EQ(*word, original);
  Breakpoint_Remove(word);
  EXPECT_EQ(Breakpoint_Count(), 0);
  // The table holds 256 entries; a 257th address is not added.
  std::vector<uint32_t> words(257);
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(Breakpoint_Add(&words[i], 0, nullptr));
  EXPECT_FALSE(Breakpoint_Add(&words[256], 0, nullptr));
  Breakpoint_ClearAll();
}

TEST_F(Control, TheDebuggerLoopRunsCallsAlikeAndStopsOnABranchAfterAComparison) {
  // fib(n) = n < 2 ? n : fib(n - 1) + fib(n - 2): without the debugger the
  // comparison takes its branch at once; with it, the branch word runs as
  // it stands, so a breakpoint there stops each call.
  TestCode fib(R"(
      push.v -13.a0
      push.d 2
      set.d.v cmp=lt
      bf recurse
      push.v -13.a0
      ret.v
    recurse:
      push.v -13.a0
      push.d 1
      sub.d.v
      call.i fib argc=1
      push.v -13.a0
      push.d 2
      sub.d.v
      call.i fib argc=1
      add.v.v
      ret.v
  )",
               kVars, {{"fib", 0}}, "gml_Script_fib");
  CCode* code = fib.code();
  InstallScripts({{"fib", fib.Release()}});
  TestCode caller("push.d 12\nconv.d.v\ncall.i fib argc=1\nret.v\n", {}, {{"fib", 0}});
  EXPECT_EQ(caller.Run().real, 144);

  static int pauses = 0;
  pauses = 0;
  VM_DebuggerAttached() = true;
  VM_DebuggerHooks().pause = [](VMExecFrame*) { ++pauses; };
  EXPECT_EQ(caller.Run().real, 144);
  EXPECT_EQ(pauses, 0);
  uint32_t* branch = VM_CodeWord(code, 24);
  ASSERT_NE(branch, nullptr);
  ASSERT_TRUE(Breakpoint_Add(branch, 0, nullptr));
  Breakpoint_ArmAll();
  EXPECT_EQ(caller.Run().real, 144);
  EXPECT_EQ(pauses, 465);  // every call of fib(12)
  // The debugger gone with the breakpoint still armed: the words as
  // decoded run.
  VM_DebuggerHooks() = VMDebuggerHooks{};
  VM_DebuggerAttached() = false;
  EXPECT_EQ(caller.Run().real, 144);
  EXPECT_EQ(pauses, 465);
  Breakpoint_DisarmAll();
  Breakpoint_ClearAll();
  EXPECT_FALSE(VM_ErrorOccurred()) << LastError();
}

TEST_F(Control, SteppingStopsByLineInEachMode) {
  const char* here = "here";
  const char* there = "there";
  StepState into{0, here, 5, 2, false};
  EXPECT_FALSE(Step_ShouldStop(into, here, 5, 2));  // the same line
  EXPECT_TRUE(Step_ShouldStop(into, here, 6, 3));   // into a call
  StepState over{1, here, 5, 2, false};
  EXPECT_FALSE(Step_ShouldStop(over, there, 1, 3));  // not inside the callee
  EXPECT_TRUE(Step_ShouldStop(over, here, 6, 2));
  StepState out{2, here, 5, 2, false};
  EXPECT_FALSE(Step_ShouldStop(out, here, 6, 2));  // the same code
  EXPECT_TRUE(Step_ShouldStop(out, there, 9, 1));  // back in the caller

  // A step request stops the running code at the next line.
  TestCode code("push.d 1\npush.d 2\nadd.d.d\nconv.d.v\nret.v\n");
  const int32_t pairs[] = {0, 0, 12, 2};
  VM_SetDebugInfo(code.code(), pairs, 2, "a\nb");
  static std::vector<int32_t> stops;
  stops.clear();
  VM_DebuggerAttached() = true;
  VM_DebuggerHooks().pause = [](VMExecFrame* frame) { stops.push_back(VM_FrameOffset(frame)); };
  VM_StepState() = StepState{0, nullptr, -1, 0, false};
  EXPECT_EQ(code.Run().real, 3);
  VM_DebuggerHooks() = VMDebuggerHooks{};
  VM_DebuggerAttached() = false;
  VM_StepState() = StepState{};
  EXPECT_EQ(stops, (std::vector<int32_t>{0}));
}

TEST_F(Control, DisassemblyLinesShowTypesOperandsAndTargets) {
  TestCode code("push.i.i 5\nadd.i.i\nb 0x0\npush.d 2.5\n");
  VMBuffer_Setup(code.code()->buffer);
  std::string line;
  int32_t next = VM_Disassemble(code.code()->buffer, 0, &line);
  EXPECT_EQ(next, 4);
  EXPECT_NE(line.find(" 00000000 : 05000284                 push.i.i  "), std::string::npos) << line;
  VM_Disassemble(code.code()->buffer, 4, &line);
  EXPECT_NE(line.find("add.i.i   "), std::string::npos) << line;
  VM_Disassemble(code.code()->buffer, 8, &line);
  EXPECT_NE(line.find("b         0x00000000"), std::string::npos) << line;
  next = VM_Disassemble(code.code()->buffer, 12, &line);
  EXPECT_EQ(next, 24);
  EXPECT_NE(line.find("push.d    2.500000"), std::string::npos) << line;
}

TEST_F(Control, DisassemblyReassemblesToTheSameBytes) {
  const char* text = R"(
      push.i.i -3
      push.v self.hp
      push.v -13.a0 ref=0x2
      call.i test_record argc=2
      popz.v
      push.s "say \"hi\"\n"
      push.l 123456789012
      push.b true
      push.f 0.1
      set.d.d cmp=ge
      shr.i.i imm=-32768
      dup.v imm=289
      pushenv end
      popenv 0x34
    end:
      popenv exit
      pop.e.v imm=1028
      break types=0xf imm=-1
      push.e 12
      ret.v
  )";
  TestCode code(text, {{"hp", 100003}, {"a0", 0}});
  const std::string disassembled = VM_DisassembleCode(code.code());
  const Assembled again = Assemble(disassembled);
  EXPECT_EQ(again.bytes, code.assembled().bytes) << disassembled;
  EXPECT_EQ(again.functions, code.assembled().functions);
  EXPECT_EQ(again.variables, code.assembled().variables);
  EXPECT_EQ(again.strings, code.assembled().strings);
}

}  // namespace

namespace {

using Watch = Control;

TEST_F(Watch, DebuggerCodeRunsWithItsOwnStringsAndFailsQuietly) {
  const std::vector<std::string> strings = {"one", "two"};
  RValue result = RValue_MakeUndefined();
  const Assembled text = Assemble("push.ds #1\nconv.s.v\nret.v\n");
  ASSERT_TRUE(VM_EvaluateWatch(text.bytes.data(), int32_t(text.bytes.size()), strings, nullptr, nullptr, &result));
  ASSERT_EQ(result.Kind(), VALUE_STRING);
  EXPECT_STREQ(result.str->text, "two");
  RValue_Destruct(&result);
  EXPECT_EQ(VM_DebuggerString(1), nullptr);  // only while the code runs

  // An error ends the code without a report and leaves the result alone;
  // so does code that is not bytecode.
  result = RValue_MakeReal(3);
  const Assembled failing = Assemble("push.i 1\npush.i 0\ndiv.i.i\nconv.i.v\nret.v\n");
  EXPECT_FALSE(
      VM_EvaluateWatch(failing.bytes.data(), int32_t(failing.bytes.size()), strings, nullptr, nullptr, &result));
  EXPECT_NE(std::strstr(VM_LastError(), "Divide by zero"), nullptr) << VM_LastError();
  const uint8_t garbage[4] = {0x78, 0x56, 0x34, 0x12};
  EXPECT_FALSE(VM_EvaluateWatch(garbage, 4, strings, nullptr, nullptr, &result));
  EXPECT_EQ(result.real, 3.0);
  EXPECT_FALSE(VM_WatchEvaluation());
  EXPECT_FALSE(Error_State().suppressed);
  EXPECT_FALSE(Error_State().codeError);
}

}  // namespace
