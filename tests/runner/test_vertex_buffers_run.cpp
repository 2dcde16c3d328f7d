// The whole client with a script vertex buffer: a unit builds a format and a
// buffer, submits, freezes and submits again, and the recording device shows
// both draws; a vertex left half written ends the run with its message.
#include <gtest/gtest.h>

#include <string>

#include "one_object_game.h"

namespace {

using namespace testing_support;

TEST(VertexBuffersRun, AUnitsBufferIsDrawnInMemoryAndFrozen) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(OneObjectGame("obj_vertexer"), game));
  const GatheredRun run = RunGathered(dir, game, 3);
  const std::string& out = run.out;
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
