// The pipeline's third layer, over the batcher, which it flushes before a
// shader or its texture stage changes; the transforms above send it the
// matrices after every change.
//
// Game shaders: the records read from the container's shader chunk, each
// compiled from its GLSL pair when it is read; the selection (deferred until
// the next draw-related call) and activation with the built-in uniforms; and
// the uniform writers that pack script values into registers.
#pragma once

#include <string_view>
#include <cstdint>
#include <string>
#include <vector>

#include "core/program.h"
#include "graphics/pipeline/batcher.h"

// The built-in uniforms, in the order of ShaderRecord::builtins.
enum GR_ShaderBuiltin : int32_t {
  GR_SHADER_MATRICES,
  GR_SHADER_LIGHTS_DIRECTION,
  GR_SHADER_LIGHTS_POSRANGE,
  GR_SHADER_LIGHTS_COLOUR,
  GR_SHADER_AMBIENT_COLOUR,
  GR_SHADER_LIGHTING_ENABLED,
  GR_SHADER_BUILTIN_COUNT,
};

struct ShaderRecord {
  int32_t index = 0;
  std::string name;
  int32_t type = 0;             // for type 1, square matrices are sent transposed
  const char* sources[8] = {};  // GLSL ES pair, GLSL pair, HLSL 9 pair, two more; null when absent
  std::vector<std::string> attributes;
  std::string error;       // empty when it compiled
  int32_t errorStage = 0;  // 0 vertex, 1 fragment
  bool failed = false;
  GR_Shader compiled = 0;
  std::vector<GR_ShaderConstant> constants;
  int32_t baseTextureStage = -1;
  int32_t builtins[GR_SHADER_BUILTIN_COUNT] = {-1, -1, -1, -1, -1, -1};
};

// Reads the shader chunk: frees every record, then compiles each entry.
void Shader_Load(const ChunkView& body);
void Shader_FreeAll();
// The active shader's matrix uniforms from the five matrix slots (after
// every matrix change); nothing without one.
void Shader_SendMatricesToActive();
ShaderRecord* Shader_Get(int32_t index);
bool Shader_Exists(int32_t index);
int32_t Shader_Count();
int32_t Shader_FindByName(const char* name);
int32_t Shader_FindByName(std::string_view name);

// "_" + name first, then the name itself; -1 when nothing matches.
int32_t Shader_FindUniform(const ShaderRecord* record, const char* name);
int32_t Shader_FindSampler(const ShaderRecord* record, const char* name);

void Shader_Select(ShaderRecord* record);
bool Shader_SelectionChanged();
// Activates the requested shader; a shader that failed to compile raises
// the fatal error here, when a script makes it the one to draw with.
void Shader_Apply();
ShaderRecord* Shader_Requested();
ShaderRecord* Shader_Active();

// Writers for the active shader's uniform `uniform` (an index of its
// constants); false for a bad index or no active compiled shader.
bool Shader_SetFloats(int32_t uniform, const float* values, int32_t count);
bool Shader_SetInts(int32_t uniform, const int32_t* values, int32_t count);
bool Shader_SetVector(int32_t uniform, int32_t count, const float values[4]);
bool Shader_SetIntVector(int32_t uniform, int32_t count, const int32_t values[4]);
bool Shader_SetMatrices(int32_t uniform, int32_t count, const float* matrices);

// Graphics start and shut-down: no selection, records dropped.
void Shaders_Start();
