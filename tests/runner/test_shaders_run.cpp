// The whole client with a container holding shaders written by our writer:
// the shader builtins find and set uniforms, and the broken shader ends the
// run only when a unit sets it.
#include <gtest/gtest.h>

#include <string>

#include "support/game_file.h"

namespace {

using namespace testing_support;

TEST(ShadersRun, TheBuiltinsFindUniformsAndTheBrokenShaderEndsTheRunWhenSet) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  const std::string description = R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_test", "display_name": "Vesk test",
               "window_width": 320, "window_height": 240},
    "code": )" + ClientCodeEntries() + R"(,
    "shaders": [
      {"name": "sh_pass", "vertex": "attribute vec3 in_Position; void main() { gl_Position = vec4(in_Position, 1.0); }",
       "fragment": "uniform sampler2D kd_BaseTexture; void main() { gl_FragColor = vec4(1.0); }"},
      {"name": "sh_tint", "vertex": "uniform mat4 kd_Matrices[5]; void main() { gl_Position = vec4(0.0); }",
       "fragment": "uniform sampler2D kd_BaseTexture; uniform vec4 u_tint; void main() { gl_FragColor = u_tint; }"},
      {"name": "sh_broken", "vertex": "void main() { gl_Position = vec4(0.0); }",
       "fragment": "#error no such function\nvoid main() {}"}],
    "objects": [{"name": "obj_shaded",
                 "events": [{"type": 3, "subtype": 0, "code": "qel_Object_obj_shaded_Step_0"}]}],
    "rooms": [{"name": "rm_shaders", "instances": [{"x": 0, "y": 0, "object": "obj_shaded", "id": 100001}]}]
  })";
  ASSERT_TRUE(BuildGameFile(description, game));
  const std::string log = dir / "debug.log", errors = dir / "output.log";
  const RunResult run = RunClient("--frames 3 -headless -game " + Quote(game) + " -debugoutput " + Quote(log) +
                                  " -output " + Quote(errors));
  const std::string out = run.output + ReadFile(log) + ReadFile(errors);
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
