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
    {"room offset past the end", R"(, "hostile": [{"op": "pointer_past_end", "at": "body:ROOM", "add": 4, "beyond": 0}])",
     "chunk ROOM"},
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
