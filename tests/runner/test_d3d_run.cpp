// The whole client with the legacy 3D builtins, in containers written by our
// writer: a legacy game fogs, builds, saves, loads and draws a model (its
// recording made once), meets bad files and indices with their messages and
// goes on; a new-style game gets the matrix stack and the draw_light names
// instead of the d3d group.
#include <gtest/gtest.h>

#include <string>

#include "one_object_game.h"

namespace {

using namespace testing_support;

// The one-object game, of the given header major version (2 and above: new-style).
std::string Game(const std::string& object, int major) {
  std::string description = OneObjectGame(object);
  const std::string version = R"("bytecode_version": 15,)";
  description.replace(description.find(version), version.size(),
                      version + R"( "major": )" + std::to_string(major) + ",");
  return description;
}

TEST(D3DRun, ALegacyGameDrawsItsSavedModelAndMeetsBadInputWithItsMessages) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(Game("obj_d3d", 1), game));
  const GatheredRun run = RunGathered(dir, game, 3, "XDG_DATA_HOME=" + Quote(dir / "data"));
  const std::string& out = run.out;
  EXPECT_EQ(out.find("runtime error:"), std::string::npos) << out;  // UBSan
  const char* expected[] = {
      "load 1\n",
      // The strip and the block become one triangle list, drawn from the
      // device twice: 2 + 12 triangles.
      "draw type 4 primitives 14 stride 36 textured 0\ndraw type 4 primitives 14 stride 36 textured 0\n",
      "wrong version 1\n", "d3d_model_load - unable to find file models/none.d3d", "missing 0\n",
      "Light index out of range - must be between 0 and 7 (inclusive)", "stack pop 0\n", "origin 0.000 -10.000 0.000\n",
      "matrix_stack_push -12345\n", "legacy draw_light_get -12345\n",
      "frame 2 qel_Object_obj_d3d_Step_0",  // the run went on
  };
  for (const char* line : expected) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  const std::string saved = ReadFile(dir / "data/vesk_test/models/strip.d3d");
  EXPECT_EQ(saved.rfind("100\n7\n0 ", 0), 0u) << saved;
  EXPECT_NE(saved.find("\n3    10.0000     0.0000     0.0000   255.0000     1.0000"), std::string::npos) << saved;
}

TEST(D3DRun, ANewStyleGameGetsTheMatrixStackAndDrawLightNames) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(Game("obj_d3d_new", 2), game));
  const GatheredRun run = RunGathered(dir, game, 2, "XDG_DATA_HOME=" + Quote(dir / "data"));
  const std::string& out = run.out;
  EXPECT_EQ(out.find("runtime error:"), std::string::npos) << out;
  const char* expected[] = {
      "new d3d_start -12345\n",
      "new d3d_model_create -12345\n",
      "new draw_get_colour 16777215\n",
      "new stack top 0.000 -10.000\n",  // the translation applied first, then the rotation below it
      "new stack empty 1\n",
      "new light 0 -1 1 4278190335\n",
      "Light index out of range - must be between 0 and 7 (inclusive)",
  };
  for (const char* line : expected) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

}  // namespace
