// Game files that are damaged or hostile: each is refused with a message and
// exit code 1, and nothing crashes (the client runs under the sanitizers).
#include <gtest/gtest.h>

#include <string>

#include "small_game.h"
#include "support/game_file.h"

namespace {

using namespace testing_support;

struct HostileCase {
  const char* label;
  const char* extra;    // keys added to the small game's description
  const char* message;  // expected in the client's output or its debug log
};

const HostileCase kCases[] = {
    {"FORM length one byte short", R"(, "hostile": [{"op": "form_length", "delta": -1}])",
     "FORM length does not match"},
    {"file cut inside a chunk", R"(, "hostile": [{"op": "truncate", "tag": "SCPT", "keep": 6, "fix_form": false}])",
     "Malformed game file"},
    {"chunk cut short with the FORM length mended", R"(, "hostile": [{"op": "truncate", "tag": "ROOM", "keep": 6}])",
     "Malformed game file"},
    {"room offset past the end",
     R"(, "hostile": [{"op": "pointer_past_end", "at": "body:ROOM", "add": 4, "beyond": 0}])", "chunk ROOM"},
    {"object count that overflows", R"(, "hostile": [{"op": "set_u32", "at": "body:OBJT", "value": 4294967295}])",
     "chunk OBJT"},
    {"script name past the end", R"(, "hostile": [{"op": "set_u32", "at": "SCPT:entry:0", "value": 4294967040}])",
     "chunk SCPT"},
    {"room count that overflows", R"(, "hostile": [{"op": "set_u32", "at": "body:ROOM", "value": 1073741824}])",
     "chunk ROOM"},
    {"string offset past the end of the language table",
     R"(, "hostile": [{"op": "set_u32", "at": "body:LANG", "add": 8, "value": 268435456}])", "chunk LANG"},
    {"texture-page index out of range",
     R"(, "textures": [{"png": {"width": 2, "height": 2, "rgba": [255, 0, 0, 255]}}],
         "texture_pages": [{"x": 0, "y": 0, "width": 2, "height": 2, "page": 1}])",
     "what!!!!"},
    {"function name nothing answers to", R"(, "functions": [{"name": "no_such_builtin", "occurrences": []}])",
     "Unable to find function no_such_builtin"},
    {"unknown chunk tag", R"(, "chunks": [{"tag": "ABCD", "hex": "00010203"}])", "unknown Chunk ABCD:"},
    // Occurrence chains that would be walked a count of times the file gives,
    // a patch stored at each step: the first stays on one code record.
    {"variable chain that comes back to where it was",
     R"(, "hostile": [{"op": "set_u32", "at": "VARI:entry:0", "add": 12, "value": 3},
                      {"op": "set_u32", "at": "VARI:entry:0", "add": 16, "value_of": "CODE:entry:0"}])",
     "chunk VARI: variable hp: its occurrence chain comes back to offset"},
    {"variable chain counting more occurrences than the code holds",
     R"(, "hostile": [{"op": "set_u32", "at": "VARI:entry:0", "add": 12, "value": 2147483647},
                      {"op": "set_u32", "at": "VARI:entry:0", "add": 16, "value_of": "CODE:entry:0"}])",
     "its occurrence chain counts 2147483647 occurrences"},
    {"variable chain outside the code",
     R"(, "hostile": [{"op": "set_u32", "at": "VARI:entry:0", "add": 12, "value": 1},
                      {"op": "set_u32", "at": "VARI:entry:0", "add": 16, "value_of": "body:STRG"}])",
     "its occurrence chain leaves the code at offset"},
    {"function chain that comes back to where it was",
     R"(, "functions": [{"name": "show_debug_message", "occurrences": []}],
         "hostile": [{"op": "set_u32", "at": "FUNC:entry:0", "add": 4, "value": 3},
                     {"op": "set_u32", "at": "FUNC:entry:0", "add": 8, "value_of": "CODE:entry:0"}])",
     "chunk FUNC: function show_debug_message: its occurrence chain comes back"},
    // What the loader checks of every chunk it reads.
    {"global initialiser naming no game unit", R"(, "global_init": [999])",
     "chunk GLOB: code index 999 names no game unit"},
    {"no header chunk", R"(, "hostile": [{"op": "set_u32", "at": "chunk:GEN8", "value": 810436935}])",
     "chunk GEN8: the file has no header chunk"},
    {"two header chunks", R"(, "hostile": [{"op": "append_chunk", "tag": "GEN8", "hex": "0000000000000000"}])",
     "chunk GEN8: the file has 2 header chunks"},
    {"room order naming a room the file does not have",
     R"(, "header": {"bytecode_version": 15, "game_name": "vesk_test", "room_order": [0, 7]})",
     "chunk GEN8: room order entry 1 names room 7"},
    {"sound naming an audio entry past the end",
     R"(, "sounds": [{"name": "snd_far", "audio": 3}], "audio": [{"sine": {"frequency": 440, "seconds": 0.01}}])",
     "chunk AUDO: sound snd_far names audio entry 3, but the chunk holds 1"},
    {"sound naming an audio entry past the end, new audio",
     R"(, "options": {"layout": "new", "new_audio": true},
         "sounds": [{"name": "snd_far", "audio": 3}], "audio": [{"sine": {"frequency": 440, "seconds": 0.01}}])",
     "chunk AUDO: sound snd_far names audio entry 3, but the chunk holds 1"},
    // A sprite's origin is read before the code check refuses the file.
    {"sprite origin at the least 32-bit number",
     R"(, "sprites": [{"name": "spr_far", "width": 8, "height": 8, "origin": [-2147483648, -2147483648]}],
         "global_init": [999])",
     "chunk GLOB: code index 999 names no game unit"},
    {"string table entry before its chunk",
     R"(, "hostile": [{"op": "set_u32", "at": "body:STRG", "add": 4, "value_of": "body:OBJT"}])",
     "chunk STRG: string 0 at offset"},
    {"string table entry past its chunk's end",
     R"(, "textures": [{"png": {"width": 2, "height": 2, "rgba": [255, 0, 0, 255]}}],
         "hostile": [{"op": "set_u32", "at": "body:STRG", "add": 4, "value_of": "chunk:TXTR"}])",
     "chunk STRG: string 0 at offset"},
    {"room instances outside the room chunk",
     R"(, "hostile": [{"op": "set_u32", "at": "ROOM:entry:0", "add": 48, "value_of": "body:OBJT"}])",
     "chunk ROOM: room rm_first: its instances at offset"},
};

TEST(HostileGames, EachIsRefusedWithAMessageAndExitCodeOne) {
  for (const HostileCase& c : kCases) {
    SCOPED_TRACE(c.label);
    ScratchDir dir;
    const std::string game = dir / "game.win";
    const std::string log = dir / "debug.log";
    ASSERT_TRUE(BuildGameFile(SmallGame(c.extra), game));
    const RunResult run = RunClient("-headless -game " + Quote(game) + " -debugoutput " + Quote(log));
    const std::string everything = run.output + ReadFile(log);
    EXPECT_EQ(run.exitCode, 1) << everything;
    EXPECT_NE(everything.find(c.message), std::string::npos) << everything;
    EXPECT_EQ(everything.find("ERROR: AddressSanitizer"), std::string::npos) << everything;
    EXPECT_EQ(everything.find("runtime error:"), std::string::npos) << everything;  // UBSan
  }
}

TEST(HostileGames, CodeIndexOutsideTheUnitTableIsRefused) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  const std::string log = dir / "debug.log";
  ASSERT_TRUE(BuildGameFile(SmallGame("", R"([{"name": "rm_first", "creation_code": 999}])"), game));
  const RunResult run = RunClient("-headless -game " + Quote(game) + " -debugoutput " + Quote(log));
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("code index 999 names no game unit"), std::string::npos) << run.output;
  EXPECT_EQ(ReadFile(log).find("room creation code ran"), std::string::npos);
}

}  // namespace
