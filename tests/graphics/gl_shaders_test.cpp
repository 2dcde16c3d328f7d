// Game shaders on the OpenGL back end: a pass-through shader in the older
// GLSL form, a tint with a uniform and a sampler, a core-profile one, and a
// broken one whose compiler log is kept.
#include <gtest/gtest.h>

#include <optional>

#include "gl_fixture.h"
#include "graphics/pipeline/shader.h"
#include "graphics/texture.h"
#include "shader_chunk.h"

namespace {

const char* kVertex = R"(
attribute vec3 in_Position;
attribute vec4 in_Colour;
attribute vec2 in_TextureCoord;
varying vec2 v_uv;
varying vec4 v_colour;
uniform mat4 kd_Matrices[5];
void main() {
  gl_Position = kd_Matrices[4] * vec4(in_Position, 1.0);
  v_uv = in_TextureCoord;
  v_colour = in_Colour;
})";
const char* kPassFragment = R"(
varying vec2 v_uv;
varying vec4 v_colour;
uniform sampler2D kd_BaseTexture;
void main() { gl_FragColor = texture2D(kd_BaseTexture, v_uv) * v_colour; })";
const char* kTintFragment = R"(
precision mediump float;
varying vec2 v_uv;
varying vec4 v_colour;
uniform sampler2D kd_BaseTexture;
uniform vec4 u_tint;
void main() { gl_FragColor = texture2D(kd_BaseTexture, v_uv) * v_colour * u_tint; })";
const char* kCoreVertex = R"(#version 330 core
in vec3 in_Position;
uniform mat4 kd_Matrices[5];
void main() { gl_Position = kd_Matrices[4] * vec4(in_Position, 1.0); })";
const char* kCoreFragment = R"(#version 330 core
out vec4 colour;
uniform vec3 u_rgb[2];
void main() { colour = vec4(u_rgb[1], 1.0); })";
const char* kBrokenFragment = R"(
void main() { gl_FragColor = no_such_function(); })";
// Two targets at once: the vertex colour into the first, its inverse into
// the second.
const char* kTwoTargetsFragment = R"(
varying vec2 v_uv;
varying vec4 v_colour;
void main() {
  gl_FragData[0] = v_colour;
  gl_FragData[1] = vec4(1.0 - v_colour.rgb, 1.0);
})";

class GLPixelsShaders : public GLPixels {
 protected:
  void SetUp() override {
    GLPixels::SetUp();
    if (device != nullptr)
      shaders.emplace(std::vector<ShaderChunkBuilder::Entry>{{"sh_pass", kVertex, kPassFragment},
                                                             {"sh_tint", kVertex, kTintFragment},
                                                             {"sh_core", kCoreVertex, kCoreFragment},
                                                             {"sh_broken", kVertex, kBrokenFragment},
                                                             {"sh_two_targets", kVertex, kTwoTargetsFragment}});
  }
  void TearDown() override {
    shaders.reset();
    GLPixels::TearDown();
  }
  void Use(int32_t index) {
    Shader_Select(Shader_Get(index));
    Shader_Apply();
  }
  // A white 4 x 4 texture quad at (x, y) through the batcher's base stage.
  void WhiteQuad(float x, float y, uint32_t argb = 0xFFFFFFFFu) {
    auto* v = static_cast<GR_VertexTextured*>(
        GR_Batch_Alloc(D3DPT_TRIANGLELIST, GR_Texture_WhiteDevice(), GR_VERTEX_TEXTURED, 6));
    const float xs[6] = {x, x + 4, x, x + 4, x + 4, x}, ys[6] = {y, y, y + 4, y, y + 4, y + 4};
    for (int i = 0; i < 6; ++i) v[i] = {xs[i], ys[i], 0, argb, 0, 0};
    GR_Batch_Flush();
  }
  std::optional<LoadedShaders> shaders;
};

TEST_F(GLPixelsShaders, TheOlderFormCompilesAndDrawsExactlyItsPixels) {
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shader_Get(i)->failed) << Shader_Get(i)->error;
  Use(0);
  WhiteQuad(8, 8, 0xFF00FF00u);
  EXPECT_EQ(Pixel(8, 8), 0xFF00FF00u);
  EXPECT_EQ(Pixel(11, 11), 0xFF00FF00u);
  EXPECT_EQ(Pixel(12, 11), kBackground);
  EXPECT_EQ(Pixel(7, 8), kBackground);
}

TEST_F(GLPixelsShaders, TheTintUniformChangesThePixels) {
  Use(1);
  const float magenta[4] = {1, 0, 1, 1};
  ASSERT_TRUE(Shader_SetVector(Shader_FindUniform(Shader_Get(1), "u_tint"), 4, magenta));
  WhiteQuad(0, 0);
  EXPECT_EQ(Pixel(1, 1), 0xFFFF00FFu);
  const float green[4] = {0, 1, 0, 1};
  Shader_SetVector(Shader_FindUniform(Shader_Get(1), "u_tint"), 4, green);
  WhiteQuad(20, 0);
  EXPECT_EQ(Pixel(21, 1), 0xFF00FF00u);
  EXPECT_EQ(Pixel(1, 1), 0xFFFF00FFu);  // drawn before the change
  Shader_Select(nullptr);
  Shader_Apply();
  WhiteQuad(40, 0, 0xFF0000FFu);  // built-in drawing again: the vertex colour (blue)
  EXPECT_EQ(Pixel(41, 1), 0xFFFF0000u);
}

TEST_F(GLPixelsShaders, CoreSourcesStandAndArraysFillTheirElements) {
  Use(2);
  const float rgb[6] = {1, 1, 1, 0, 0, 1};  // element 1 is blue
  ASSERT_TRUE(Shader_SetFloats(Shader_FindUniform(Shader_Get(2), "u_rgb"), rgb, 6));
  WhiteQuad(30, 30);
  EXPECT_EQ(Pixel(31, 31), 0xFFFF0000u);
}

// One draw into two surfaces (slots 0 and 1), both read back; a clear
// reaches both; the built-in drawing writes the first alone.
TEST_F(GLPixelsShaders, OneDrawWritesTwoTargets) {
  ASSERT_FALSE(Shader_Get(4)->failed) << Shader_Get(4)->error;
  const int32_t first = GR_Surface_Create(16, 16, -1), second = GR_Surface_Create(16, 16, -1);
  ASSERT_TRUE(GR_Surface_PushTarget(0, first));
  ASSERT_TRUE(GR_Surface_PushTarget(1, second));
  GR_D3D_Clear(0xFF000000u, 1.0f, 7);
  Use(4);
  WhiteQuad(4, 4, 0xFFFF0000u);  // red: its inverse is cyan
  Shader_Select(nullptr);
  Shader_Apply();
  WhiteQuad(6, 6, 0xFF00FF00u);  // green over part of it, into the first alone
  ASSERT_TRUE(GR_Surface_ResetTarget());
  // Pixels as ARGB words.
  const auto read = [](int32_t surface, int32_t x, int32_t y) {
    std::unique_ptr<uint32_t[]> pixel =
        GR_Texture_ReadPixels(GR_Texture_GetD3D(GR_Surface_GetTexture(surface)), x, y, 1, 1);
    return pixel != nullptr ? pixel[0] : 0u;
  };
  EXPECT_EQ(read(first, 4, 4), 0xFFFF0000u);
  EXPECT_EQ(read(second, 4, 4), 0xFF00FFFFu);
  EXPECT_EQ(read(first, 0, 0), 0xFF000000u);  // cleared, both
  EXPECT_EQ(read(second, 0, 0), 0xFF000000u);
  EXPECT_EQ(read(first, 7, 7), 0xFF00FF00u);  // the built-in drawing reached the first only
  EXPECT_EQ(read(second, 7, 7), 0xFF00FFFFu);
  EXPECT_EQ(read(second, 9, 9), 0xFF000000u);
  // The window is drawn alone again.
  WhiteQuad(40, 30, 0xFF0000FFu);
  EXPECT_EQ(Pixel(41, 31), 0xFFFF0000u);
}

TEST_F(GLPixelsShaders, TheBrokenShaderKeepsItsCompilerLog) {
  const ShaderRecord* broken = Shader_Get(3);
  EXPECT_TRUE(broken->failed);
  EXPECT_EQ(broken->errorStage, 1);
  EXPECT_NE(broken->error.find("no_such_function"), std::string::npos) << broken->error;
}

}  // namespace
