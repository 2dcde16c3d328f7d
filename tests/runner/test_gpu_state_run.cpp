// The gpu state builtins in a whole new-style client: every key of the state
// map survives a round trip through gpu_set_state, the setters land in the
// state the getters and the map read, and the state stack and bad maps are
// reported.
#include <gtest/gtest.h>

#include <string>

#include "support/game_file.h"

namespace {

using namespace testing_support;

TEST(GpuStateRun, StateMapsRoundTripAndTheStackReportsItsEnds) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(R"({
    "header": {"bytecode_version": 15, "major": 2, "game_name": "vesk_gpu", "display_name": "Vesk gpu"},
    "code": )" + ClientCodeEntries() +
                                R"(,
    "objects": [{"name": "obj_gpu", "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_gpu_Create_0"}]}],
    "rooms": [{"name": "rm_gpu", "instances": [{"x": 0, "y": 0, "object": "obj_gpu"}]}]
  })",
                            game));
  const std::string log = dir / "output.log", debug = dir / "debug.log";
  const RunResult run = RunClient("--frames 1 -headless -game " + Quote(game) + " -output " + Quote(log) +
                                  " -debugoutput " + Quote(debug));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string out = run.output + ReadFile(log) + ReadFile(debug);
  EXPECT_EQ(out.find("runtime error:"), std::string::npos) << out;  // UBSan
  // 18 render keys and 10 sampler states for each of 8 stages.
  EXPECT_NE(run.output.find("state keys 98\n"), std::string::npos) << run.output;
  // The keys whose defaults the setters changed (the destination factor and
  // the source alpha factor already held the values given).
  EXPECT_NE(run.output.find("changed: zfunc fogenable fogcolor fogstart fogend cullmode srcblend destblendalpha "
                            "sepalphaenable colorwriteenable alphatestref addressu5 addressv5 mipbias3 maxaniso0 "
                            "maxaniso1 maxaniso2 maxaniso3 maxaniso4 maxaniso5 maxaniso6 maxaniso7\n"),
            std::string::npos)
      << run.output;
  // Red (0x0000FF in script colours) as a device colour with alpha 255.
  EXPECT_NE(run.output.find("fog 4294901760 10.5 200.25 mip bias -1.5 blendmode -1\n"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("restored: same 98\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("reapplied: same 98\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("blendmode add 1\n"), std::string::npos) << run.output;
  EXPECT_NE(out.find("GPU state stack has run out of space"), std::string::npos) << out;
  EXPECT_NE(out.find("Attempting to drop below bottom of GPU state stack"), std::string::npos) << out;
  EXPECT_NE(out.find("gpu_set_state() - ds_map index is invalid"), std::string::npos) << out;
  EXPECT_NE(out.find("gpu_set_tex_max_aniso() - value must be between 1 and 16"), std::string::npos) << out;
  EXPECT_NE(run.output.find("gpu done\n"), std::string::npos) << run.output;
}

}  // namespace
