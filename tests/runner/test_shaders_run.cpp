// The whole client with a container holding shaders written by our writer:
// the shader builtins find and set uniforms, and the broken shader ends the
// run only when a unit sets it.
#include <gtest/gtest.h>

#include <string>

#include "one_object_game.h"

namespace {

using namespace testing_support;

TEST(ShadersRun, TheBuiltinsFindUniformsAndTheBrokenShaderEndsTheRunWhenSet) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  const std::string shaders = R"(,
    "shaders": [
      {"name": "sh_pass", "vertex": "attribute vec3 in_Position; void main() { gl_Position = vec4(in_Position, 1.0); }",
       "fragment": "uniform sampler2D kd_BaseTexture; void main() { gl_FragColor = vec4(1.0); }"},
      {"name": "sh_tint", "vertex": "uniform mat4 kd_Matrices[5]; void main() { gl_Position = vec4(0.0); }",
       "fragment": "uniform sampler2D kd_BaseTexture; uniform vec4 u_tint; void main() { gl_FragColor = u_tint; }"},
      {"name": "sh_broken", "vertex": "void main() { gl_Position = vec4(0.0); }",
       "fragment": "#error no such function\nvoid main() {}"}])";
  ASSERT_TRUE(BuildGameFile(OneObjectGame("obj_shaded", shaders), game));
  const GatheredRun run = RunGathered(dir, game, 3);
  const std::string& out = run.out;
  EXPECT_EQ(out.find("runtime error:"), std::string::npos) << out;  // UBSan
  const char* expected[] = {
      "supported 1\n",
      "shader 0 sh_pass compiled  1\n",
      "shader 1 sh_tint compiled  1\n",
      "shader 2 sh_broken compiled  0\n",
      "tint uniform 2\n",  // after the vertex stage's kd_Matrices and the sampler
      "missing uniform -1\n",
      "base sampler 0\n",
      "current 1\n",
      "after reset -1\n",
      "after bad -1\n",
      "Error in fragment shader \"sh_broken\"\n\n #error no such function\n",
      "Illegal shader handle",
      "FATAL ERROR in Fragment Shader compilation\n\nShaderName: sh_broken",
  };
  for (const char* line : expected) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  // The fatal error ends the game after frame 1's step: no third frame runs.
  EXPECT_NE(out.find("frame 1 qel_Object_obj_shaded_Step_0"), std::string::npos) << out;
  EXPECT_EQ(out.find("frame 2 qel_Object_obj_shaded_Step_0"), std::string::npos) << out;
}

}  // namespace
