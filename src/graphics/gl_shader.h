// Game shaders on the OpenGL back end: the sources made fit for a 3.3 core
// context, compiled and linked with the runner's attribute names bound, their
// uniforms listed as register-based constants, and register values written
// to the uniforms.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <string>
#include <string_view>
#include <vector>

#include "graphics/device.h"

// The one place where game GLSL meets the core profile. Sources that carry
// "#version 130" or later stand as written; older ones (no version line, or
// 100/110/120) get "#version 330 core" and their attribute, varying,
// gl_FragColor and texture2D/textureCube words rewritten. Every vertex
// shader gets a last step that turns Direct3D clip space into ours (rows top
// first or, in the window, bottom first; pixel centres; depth 0..w), the step
// the built-in drawing takes too. In fragment shaders gl_FragCoord and dFdy
// read rows top first whichever way the target holds them.
std::string GR_GLSL_ToCore(std::string_view source, bool vertex);

// Where vertex data of each kind arrives, by attribute name.
inline constexpr struct {
  const char* name;
  GLuint location;
} kGR_GLAttributeNames[] = {
    {"in_Position", 0},       {"in_Normal", 1},        {"in_Colour", 2},        {"in_Colour0", 2},
    {"in_TextureCoord", 3},   {"in_TextureCoord0", 3}, {"in_TextureCoord1", 4}, {"in_TextureCoord2", 5},
    {"in_TextureCoord3", 6},  {"in_TextureCoord4", 7}, {"in_TextureCoord5", 8}, {"in_TextureCoord6", 9},
    {"in_TextureCoord7", 10}, {"in_Colour1", 11},      {"in_BlendWeight", 12},  {"in_BlendIndices", 13},
    {"in_Tangent", 14},       {"in_Binormal", 15},
};

struct GR_GLShaderProgram {
  GLuint program = 0;
  GLint clip = -1;       // the clip-space step's uniform: pixel offset x, y, y mirror
  GLint fragCoord = -1;  // gl_FragCoord's row: offset, scale (none when unread)
  std::vector<GR_ShaderConstant> constants;
  std::vector<GLint> locations;  // per constant
  std::vector<GLenum> types;     // per constant
};

// Compiles and links; false with the log and the failed stage (0 vertex,
// 1 fragment, 2 link).
bool GR_GL_BuildShader(const char* vertex, const char* fragment, GR_GLShaderProgram* out, std::string* error,
                       int32_t* stage);
// Writes registers into a constant of the program in use.
void GR_GL_WriteConstantF(const GR_GLShaderProgram& p, uint32_t constant, const float* registers, uint32_t count);
void GR_GL_WriteConstantI(const GR_GLShaderProgram& p, uint32_t constant, const int32_t* registers, uint32_t count);
