// The whole runner running bytecode: a game file from our writer whose code
// entries are written in the assembler, beside the test client's own units.
#include <gtest/gtest.h>

#include <string>

#include "support/game_file.h"

namespace {

using namespace testing_support;

// obj_vm's create event and the room's creation code are bytecode; "greet"
// is a bytecode script, "hello" one of the client's units.
std::string BytecodeGame(const std::string& roomCode) {
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_vm", "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries().substr(0, ClientCodeEntries().size() - 1) + R"(,
      {"name": "gml_Object_obj_vm_Create_0", "asm": "push.d 10\npop.v.d self.count\n"},
      {"name": "gml_Script_greet", "asm": "push.s \"greet \"\npush.b.v $argument0$\nadd.v.s\ncall.i show_debug_message argc=1\npopz.v\npush.b.v $argument1$\npush.d 2\nmul.d.v\nret.v\n"},
      {"name": "gml_Room_rm_vm_Create", "asm": )" +
         roomCode + R"(}],
    "variables": {"globals": 1, "instances": 1, "locals": 0,
                  "entries": [{"name": "count", "kind": -1, "id": 0},
                              {"name": "total", "kind": -5, "id": 0},
                              {"name": "argument0", "kind": -6, "id": -6},
                              {"name": "argument1", "kind": -6, "id": -6}]},
    "scripts": [{"name": "hello", "code": "qel_Script_hello"}, {"name": "greet", "code": "gml_Script_greet"}],
    "objects": [{"name": "obj_vm", "events": [{"type": 0, "subtype": 0, "code": "gml_Object_obj_vm_Create_0"}]}],
    "rooms": [{"name": "rm_vm", "creation_code": "gml_Room_rm_vm_Create",
               "instances": [{"x": 1, "y": 1, "object": "obj_vm"}, {"x": 2, "y": 2, "object": "obj_vm"},
                             {"x": 3, "y": 3, "object": "obj_vm"}]}]
  })";
}

TEST(BytecodeRun, EventsAndScriptsCallBuiltinsUnitsAndEachOther) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  const std::string room = R"(
      push.d 21
      conv.d.v
      push.s "world"
      conv.s.v
      call.i greet argc=2          ; greet("world", 21): the first argument on top
      call.i show_debug_message argc=1
      popz.v
      call.i hello argc=0          ; a unit of the client
      call.i show_debug_message argc=1
      popz.v
      push.i 0                     ; with (obj_vm) { count += 1; show count }
      pushenv done
    body:
      push.v self.count
      push.d 1
      add.d.v
      pop.v.v self.count
      push.v self.count
      call.i show_debug_message argc=1
      popz.v
    done:
      popenv body
      push.d 0
      pop.v.d global.total
      push.d 1
    loop:                          ; total = 1 + 2 + ... + 10
      dup.d
      push.v global.total
      add.v.d
      pop.v.v global.total
      push.d 1
      add.d.d
      dup.d
      push.d 10
      set.d.d cmp=le
      bt loop
      popz.d
      push.v global.total
      call.i show_debug_message argc=1
      popz.v
  )";
  ASSERT_TRUE(BuildGameFile(BytecodeGame(JsonQuoted(room)), game));
  const std::string output = dir / "output.log";
  const RunResult run = RunClient("-headless -game " + Quote(game) + " -output " + Quote(output));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadFile(output), "greet world\n42\nhello\n11\n11\n11\n55\n") << run.output;
}

// A script that reads and writes its arguments and locals in every form a
// game file carries them: the argument scope (whose VARI entries name the
// argument's number), argument0 .. argument15 by name on self, builtin and
// -8, the locals by push.v, push.l and pop. Reals, strings and values past
// the argument count, so that the loop's fast paths and the general ones
// both run.
std::string ArgumentsGame(const std::string& script, const std::string& roomCode) {
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_vm", "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries().substr(0, ClientCodeEntries().size() - 1) + R"(,
      {"name": "gml_Script_args", "locals": 2, "asm": )" +
         JsonQuoted(script) + R"(},
      {"name": "gml_Room_rm_vm_Create", "asm": )" +
         JsonQuoted(roomCode) + R"(}],
    "code_locals": [{"code": "gml_Script_args", "locals": ["x", "s"]}],
    "variables": {"globals": 0, "instances": 2, "locals": 2,
                  "entries": [{"name": "a", "kind": -13, "id": 0}, {"name": "b", "kind": -13, "id": 1},
                              {"name": "past", "kind": -13, "id": 3}, {"name": "outer", "kind": -13, "id": 256},
                              {"name": "x", "kind": -7, "id": 0}, {"name": "s", "kind": -7, "id": 1},
                              {"name": "argument0", "kind": -6, "id": -6}, {"name": "argument1", "kind": -6, "id": -6},
                              {"name": "argument2", "kind": -6, "id": -6}, {"name": "argument3", "kind": -6, "id": -6}]},
    "scripts": [{"name": "hello", "code": "qel_Script_hello"}, {"name": "args", "code": "gml_Script_args"}],
    "rooms": [{"name": "rm_vm", "creation_code": "gml_Room_rm_vm_Create"}]
  })";
}

// Room code that calls args(first, second, "text") and shows its result.
std::string CallArgs(int first, int second, const std::string& text) {
  return "push.s \"" + text + "\"\nconv.s.v\npush.d " + std::to_string(second) + "\nconv.d.v\npush.d " +
         std::to_string(first) + "\nconv.d.v\ncall.i args argc=3\ncall.i show_debug_message argc=1\npopz.v\n";
}

// Twice: the second call's locals take the slots the first one's left.
std::string CallArgsTwice() { return CallArgs(3, 4, "text") + CallArgs(5, 6, "more"); }

TEST(BytecodeRun, ScriptsReadTheirArgumentsAndLocalsInEveryFormAGameFileCarries) {
  const std::string script = R"(
      push.v -13.a                 ; x = argument0 + argument1, by the argument scope
      push.v -13.b
      add.v.v
      pop.v.v local.x
      push.v local.x
      call.i show_debug_message argc=1
      popz.v
      push.b.v $argument2$         ; a string read by name
      call.i show_debug_message argc=1
      popz.v
      push.b.v $argument2$         ; s = argument2, then a real over the string
      pop.v.v local.s
      push.l.v local.s
      call.i show_debug_message argc=1
      popz.v
      push.v self.argument0
      pop.v.v local.s
      push.l.v local.s
      call.i show_debug_message argc=1
      popz.v
      push.d 10                    ; argument0 = 10 by the argument scope
      conv.d.v
      pop.v.v -13.a
      push.v builtin.argument0
      call.i show_debug_message argc=1
      popz.v
      push.v -8.argument1
      call.i show_debug_message argc=1
      popz.v
      push.b.v $argument3$         ; past the count: undefined
      call.i show_debug_message argc=1
      popz.v
      push.v local.x               ; the result: x * 2
      push.d 2
      mul.d.v
      ret.v
  )";
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(ArgumentsGame(script, CallArgsTwice()), game));
  const std::string output = dir / "output.log";
  const RunResult run = RunClient("-headless -game " + Quote(game) + " -output " + Quote(output));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadFile(output),
            "7\ntext\ntext\n3\n10\n4\nundefined\n14\n"
            "11\nmore\nmore\n5\n10\n6\nundefined\n22\n")
      << run.output;
}

// Code run as an event or creation code gets as many locals as the variable
// chunk declares, even when its own record counts none.
TEST(BytecodeRun, CreationCodeHasTheLocalsTheVariableChunkDeclares) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  const std::string room = R"(
      push.d 5
      pop.v.d local.s
      push.l.v local.s
      call.i show_debug_message argc=1
      popz.v
  )";
  ASSERT_TRUE(BuildGameFile(ArgumentsGame("push.d 0\nconv.d.v\nret.v\n", room), game));
  const std::string output = dir / "output.log";
  const RunResult run = RunClient("-headless -game " + Quote(game) + " -output " + Quote(output));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadFile(output), "5\n") << run.output;
}

// An argument past the count, and one of an enclosing function (which a
// script called from bytecode does not have), stay unset: reading one ends
// the run with the interpreter's report.
TEST(BytecodeRun, AnArgumentTheScriptWasNotGivenIsNotSetBeforeReadingIt) {
  const std::pair<const char*, const char*> cases[] = {{"push.v -13.past", ".past(3, -2147483648)"},
                                                       {"push.v -13.outer", ".outer(256, -2147483648)"}};
  for (const auto& [read, named] : cases) {
    ScratchDir dir;
    const std::string game = dir / "game.win";
    const std::string script = std::string(read) + "\nret.v\n";
    ASSERT_TRUE(BuildGameFile(ArgumentsGame(script, CallArgsTwice()), game));
    const std::string output = dir / "output.log";
    const RunResult run = RunClient("-headless -game " + Quote(game) + " -output " + Quote(output));
    EXPECT_EQ(run.exitCode, 255) << read << "\n" << run.output;
    const std::string report = ReadFile(output);
    EXPECT_NE(report.find(std::string(named) + " not set before reading it.\nat gml_Script_args\n"), std::string::npos)
        << read << "\n"
        << report;
  }
}

TEST(BytecodeRun, AnInterpreterErrorNamesTheCodeAndEndsTheProcess) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(BytecodeGame(JsonQuoted("push.i 1\npush.i 0\ndiv.i.i\npopz.i\n")), game));
  const std::string output = dir / "output.log";
  const RunResult run = RunClient("-headless -game " + Quote(game) + " -output " + Quote(output));
  EXPECT_EQ(run.exitCode, 255) << run.output;
  const std::string report = ReadFile(output);
  EXPECT_NE(report.find("DoDiv :: Divide by zero\nat gml_Room_rm_vm_Create\n"), std::string::npos) << report;
}

// With the debug side file beside the game, the code entries carry their
// line tables and source texts: the report names the line and shows it.
TEST(BytecodeRun, AnErrorNamesItsSourceLineFromTheDebugSideFile) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  std::string json = BytecodeGame(JsonQuoted("push.i 1\npush.i 0\ndiv.i.i\npopz.i\n"));
  json.insert(json.rfind('}'), R"(, "debug_side": {"code": [{"code": "gml_Room_rm_vm_Create",
      "lines": [[0, 14], [8, 27]], "source": "#line rm_vm 4\nvar one = 1;\none = one / 0;\n"}]})");
  ASSERT_TRUE(BuildGameFile(json, game));
  const std::string output = dir / "output.log";
  const RunResult run = RunClient("-headless -game " + Quote(game) + " -output " + Quote(output));
  EXPECT_EQ(run.exitCode, 255) << run.output;
  const std::string report = ReadFile(output);
  EXPECT_NE(report.find("DoDiv :: Divide by zero\n at rm_vm (line 5) - one = one / 0;\n"), std::string::npos) << report;
}

TEST(BytecodeRun, MalformedBytecodeIsRefusedNotRun) {
  // A jump out of the code, and a number read as a string reference.
  const std::pair<const char*, const char*> cases[] = {
      {"b 0x400\n", "at 00000000: a jump leaves the code"},
      {"push.d 1\nconv.s.v\npopz.v\n", "at 0000000c: an instruction reads a slot of another kind"},
  };
  for (const auto& [code, fault] : cases) {
    ScratchDir dir;
    const std::string game = dir / "game.win";
    ASSERT_TRUE(BuildGameFile(BytecodeGame(JsonQuoted(code)), game));
    const std::string output = dir / "output.log";
    const RunResult run = RunClient("-headless -game " + Quote(game) + " -output " + Quote(output));
    EXPECT_EQ(run.exitCode, 255) << run.output;
    const std::string report = ReadFile(output);
    EXPECT_NE(report.find(std::string("Malformed bytecode in gml_Room_rm_vm_Create ") + fault), std::string::npos)
        << report;
  }
}

}  // namespace
