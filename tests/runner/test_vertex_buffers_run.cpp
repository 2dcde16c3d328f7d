// The whole client with a script vertex buffer: a unit builds a format and a
// buffer, submits, freezes and submits again, and the recording device shows
// both draws; a vertex left half written ends the run with its message.
#include <gtest/gtest.h>

#include <string>

#include "support/game_file.h"

namespace {

using namespace testing_support;

TEST(VertexBuffersRun, AUnitsBufferIsDrawnInMemoryAndFrozen) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  const std::string description = R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_test", "display_name": "Vesk test",
               "window_width": 320, "window_height": 240},
    "code": )" + ClientCodeEntries() + R"(,
    "objects": [{"name": "obj_vertexer",
                 "events": [{"type": 3, "subtype": 0, "code": "qel_Object_obj_vertexer_Step_0"}]}],
    "rooms": [{"name": "rm_vertices", "instances": [{"x": 0, "y": 0, "object": "obj_vertexer", "id": 100001}]}]
  })";
  ASSERT_TRUE(BuildGameFile(description, game));
  const std::string log = dir / "debug.log", errors = dir / "output.log";
  const RunResult run = RunClient("--frames 3 -headless -game " + Quote(game) + " -debugoutput " + Quote(log) +
                                  " -output " + Quote(errors));
  const std::string out = run.output + ReadFile(log) + ReadFile(errors);
  EXPECT_EQ(out.find("runtime error:"), std::string::npos) << out;  // UBSan
  const std::string expected =
      "format 16777216\n"
      "vertices 300\n"
      "bytes 6000\n"
      "draw type 4 primitives 100 stride 20 textured 0\n"   // from memory, through the batch
      "draw type 4 primitives 100 stride 20 textured 0\n";  // frozen, from the device
  EXPECT_NE(out.find(expected), std::string::npos) << out;
  EXPECT_NE(out.find("Must finish writing vertex before end."), std::string::npos) << out;
  EXPECT_EQ(out.find("frame 2 qel_Object_obj_vertexer_Step_0"), std::string::npos) << out;
  EXPECT_NE(run.exitCode, 0);
}

}  // namespace
