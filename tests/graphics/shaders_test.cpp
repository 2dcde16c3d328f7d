// Shaders on the recording device: the chunk read, uniform and sampler
// lookup, selection and activation with the built-in uniforms, the register
// packing of uniform values, and the broken shader's late fatal error.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/pipeline.h"
#include "graphics/pipeline/shader.h"
#include "recording_fixture.h"
#include "shader_chunk.h"
#include "support/error_capture.h"

namespace {

const char* kPassVertex = R"(
uniform mat4 kd_Matrices[5];
attribute vec3 in_Position;
void main() { gl_Position = kd_Matrices[4] * vec4(in_Position, 1.0); })";
const char* kPassFragment = R"(
uniform sampler2D kd_BaseTexture;
void main() { gl_FragColor = vec4(1.0); })";
const char* kTintFragment = R"(
uniform sampler2D gm_Other;
uniform sampler2D kd_BaseTexture;
uniform vec4 u_tint;
uniform vec3 u_pair[2];
uniform mat4 u_matrix;
uniform float u_named;
uniform float _u_named;
void main() { gl_FragColor = u_tint; })";

class Shaders : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    ShaderChunkBuilder builder;
    builder.entries = {{"sh_pass", kPassVertex, kPassFragment},
                       {"", "", ""},
                       {"sh_tint", kPassVertex, kTintFragment},
                       {"sh_broken", kPassVertex, "#error no such function\nvoid main() {}"},
                       {"sh_hlsl_only", "", ""}};
    container = builder.Build();
    LoadShaderChunk(container);
  }
  void TearDown() override {
    Shader_FreeAll();
    RecordingTest::TearDown();
  }
  Container container;
};

TEST_F(Shaders, TheChunkIsReadAndEachShaderCompiledOrMarked) {
  ASSERT_EQ(Shader_Count(), 4);  // the hole adds no record
  EXPECT_EQ(Shader_Get(1)->name, "sh_tint");
  EXPECT_EQ(Shader_FindByName("sh_broken"), 2);
  EXPECT_FALSE(Shader_Get(0)->failed);
  EXPECT_TRUE(Shader_Get(2)->failed);
  EXPECT_EQ(Shader_Get(2)->errorStage, 1);
  EXPECT_EQ(Shader_Get(2)->error, "#error no such function");
  EXPECT_EQ(Shader_Get(3)->error, "Invalid shader");
  EXPECT_EQ(Shader_Get(0)->type, 1);
}

TEST_F(Shaders, UniformsAndSamplersAreFoundTheUnderscoredNameFirst) {
  const ShaderRecord* tint = Shader_Get(1);
  EXPECT_EQ(Shader_FindUniform(tint, "kd_Matrices"), 0);  // the vertex stage's come first
  EXPECT_EQ(Shader_FindUniform(tint, "u_tint"), 3);
  EXPECT_EQ(tint->constants[size_t(Shader_FindUniform(tint, "u_named"))].name, "_u_named");
  EXPECT_EQ(Shader_FindUniform(tint, "u_missing"), -1);
  EXPECT_EQ(Shader_FindSampler(tint, "kd_BaseTexture"), 1);  // its texture stage
  EXPECT_EQ(tint->baseTextureStage, 1);
  EXPECT_EQ(Shader_FindUniform(Shader_Get(2), "u_tint"), -1);  // not compiled
}

TEST_F(Shaders, ActivationSendsTheMatricesAndMovesTheBaseTexture) {
  Shader_Select(Shader_Get(1));
  EXPECT_TRUE(Shader_SelectionChanged());
  Shader_Apply();
  EXPECT_EQ(device->shader, Shader_Get(1)->compiled);
  EXPECT_EQ(GR_Batch_BaseTextureStage(), 1u);
  ASSERT_EQ(device->constantWrites.size(), 1u);
  EXPECT_EQ(device->constantWrites[0].values.size(), 5u * 16);
  // A matrix change while the shader is active reaches it.
  GR_Transform_SetTranslation(10, 20, 0);
  ASSERT_EQ(device->constantWrites.size(), 2u);
  // World is slot 2; transposed, its translation lands in the last column.
  const std::vector<float>& world = device->constantWrites[1].values;
  EXPECT_EQ(world[2 * 16 + 3], 10.0f);
  EXPECT_EQ(world[2 * 16 + 7], 20.0f);
  Shader_Select(Shader_Get(1));
  EXPECT_FALSE(Shader_SelectionChanged());  // selecting the active one again changes nothing
  Shader_Select(nullptr);
  Shader_Apply();
  EXPECT_EQ(device->shader, 0u);
  EXPECT_EQ(GR_Batch_BaseTextureStage(), 0u);
}

TEST_F(Shaders, ValuesArePackedIntoRegisters) {
  Shader_Select(Shader_Get(1));
  Shader_Apply();
  const ShaderRecord* tint = Shader_Get(1);
  device->constantWrites.clear();
  const float three[4] = {0.5f, 0.25f, 1.0f, 9.0f};
  ASSERT_TRUE(Shader_SetVector(Shader_FindUniform(tint, "u_tint"), 3, three));
  EXPECT_EQ(device->constantWrites.back().values, (std::vector<float>{0.5f, 0.25f, 1.0f, 0.0f}));
  const float six[6] = {1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(Shader_SetFloats(Shader_FindUniform(tint, "u_pair"), six, 6));
  EXPECT_EQ(device->constantWrites.back().values, (std::vector<float>{1, 2, 3, 0, 4, 5, 6, 0}));
  float sixteen[16];
  for (int i = 0; i < 16; ++i) sixteen[i] = float(i);
  ASSERT_TRUE(Shader_SetFloats(Shader_FindUniform(tint, "u_matrix"), sixteen, 16));
  const std::vector<float>& m = device->constantWrites.back().values;
  EXPECT_EQ(m[1], 4.0f);  // transposed: row 0 is the script's column 0
  EXPECT_EQ(m[4], 1.0f);
  EXPECT_FALSE(Shader_SetFloats(99, six, 6));
  EXPECT_FALSE(Shader_SetFloats(-1, six, 6));
}

TEST_F(Shaders, TheBrokenShaderIsFatalOnlyWhenActivated) {
  ErrorCapture capture;
  Shader_Select(Shader_Get(2));  // selecting alone raises nothing
  EXPECT_TRUE(LastErrorReport().empty());
  try {
    Shader_Apply();
  } catch (const FatalExit&) {
  }
  EXPECT_NE(LastErrorReport().find("FATAL ERROR in Fragment Shader compilation\n\nShaderName: sh_broken"),
            std::string::npos)
      << LastErrorReport();
  EXPECT_NE(LastErrorReport().find("#error no such function"), std::string::npos);
  EXPECT_EQ(device->shader, 0u);
}

}  // namespace
