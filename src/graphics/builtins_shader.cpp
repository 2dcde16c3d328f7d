// Shader builtins: selecting shaders, finding uniforms and samplers, setting
// uniform values, and binding textures to stages for them.
#include <vector>

#include "core/builtins.h"
#include "core/value.h"
#include "core/diagnostics.h"
#include "graphics/pipeline.h"
#include "builtins_internal.h"
#include "graphics/pipeline/shader.h"
#include "graphics/texture.h"
#include "graphics/graphics_setup.h"

namespace {

void ReportBadHandle() { Error_Report("Illegal shader handle", false); }

// A selection that differs from the active shader takes effect now.
void ApplyWhenChanged() {
  if (Shader_SelectionChanged()) Shader_Apply();
}

GRAPHICS_BUILTIN(F_ShaderSet) {
  GRAPHICS_NEED(1);
  const int32_t index = Arg_Int32(args, 0);
  if (index != -1 && !Shader_Exists(index)) return ReportBadHandle();
  Shader_Select(index == -1 ? nullptr : Shader_Get(index));
  ApplyWhenChanged();
}

GRAPHICS_BUILTIN(F_ShaderGetName) {
  GRAPHICS_NEED(1);
  const int32_t index = Arg_Int32(args, 0);
  const ShaderRecord* r = Shader_Get(index);
  if (r == nullptr) return RuntimeError("Illegal shader index %d", index);
  ResultText(result, r->name.c_str());
}

GRAPHICS_BUILTIN(F_ShaderReset) {
  GRAPHICS_NEED(0);
  GR_Batch_Flush();
  Shader_Select(nullptr);
  ApplyWhenChanged();
}

GRAPHICS_BUILTIN(F_ShaderCurrent) {
  GRAPHICS_NEED(0);
  const ShaderRecord* r = Shader_Requested();
  ResultReal(result, r != nullptr ? r->index : -1);
}

GRAPHICS_BUILTIN(F_ShaderGetUniform) {
  GRAPHICS_NEED(2);
  ResultReal(result, -1);
  const ShaderRecord* r = Shader_Get(Arg_Int32(args, 0));
  if (r == nullptr) return ReportBadHandle();
  ResultReal(result, Shader_FindUniform(r, Arg_String(args, 1)));
}

GRAPHICS_BUILTIN(F_ShaderGetSamplerIndex) {
  GRAPHICS_NEED(2);
  ResultReal(result, -1);
  const ShaderRecord* r = Shader_Get(Arg_Int32(args, 0));
  if (r == nullptr) return ReportBadHandle();
  ResultReal(result, Shader_FindSampler(r, Arg_String(args, 1)));
}

// Uniform writes reach the shader that is about to draw.
void BeforeUniformWrite() {
  GR_Batch_Flush();
  ApplyWhenChanged();
}

GRAPHICS_BUILTIN(F_ShaderSetUniformI) {
  GRAPHICS_NEED(1);
  BeforeUniformWrite();
  int32_t values[4] = {0, 0, 0, 0};
  const int32_t count = std::min(argc - 1, 4);
  for (int32_t i = 0; i < count; ++i) values[i] = int32_t(Arg_Real(args, i + 1));
  Shader_SetIntVector(Arg_Int32(args, 0), count, values);
}

GRAPHICS_BUILTIN(F_ShaderSetUniformF) {
  GRAPHICS_NEED(1);
  BeforeUniformWrite();
  float values[4] = {0, 0, 0, 0};
  const int32_t count = std::min(argc - 1, 4);
  for (int32_t i = 0; i < count; ++i) values[i] = Arg_Float(args, i + 1);
  Shader_SetVector(Arg_Int32(args, 0), count, values);
}

// The first row of an array argument as floats; false after the report.
bool ArrayValues(RValue* args, std::vector<float>* out) {
  RValue* array = &args[1];
  if (!array->IsArray()) {
    Error_Report("Illegal argument type", false);
    return false;
  }
  const ArrayRef* ref = array->arr;
  const int32_t n = ref != nullptr && ref->rowCount > 0 ? ref->rows[0].length : 0;
  if (n <= 0) {
    Error_Report("Illegal array count", false);
    return false;
  }
  for (int32_t i = 0; i < n; ++i) out->push_back(float(RValue_ToReal(&ref->rows[0].items[i])));
  return true;
}

GRAPHICS_BUILTIN(F_ShaderSetUniformIArray) {
  GRAPHICS_NEED(2);
  BeforeUniformWrite();
  std::vector<float> values;
  if (!ArrayValues(args, &values)) return;
  std::vector<int32_t> ints(values.begin(), values.end());
  Shader_SetInts(Arg_Int32(args, 0), ints.data(), int32_t(ints.size()));
}

GRAPHICS_BUILTIN(F_ShaderSetUniformFArray) {
  GRAPHICS_NEED(2);
  BeforeUniformWrite();
  std::vector<float> values;
  if (!ArrayValues(args, &values)) return;
  Shader_SetFloats(Arg_Int32(args, 0), values.data(), int32_t(values.size()));
}

GRAPHICS_BUILTIN(F_ShaderSetUniformMatrix) {
  GRAPHICS_NEED(1);
  BeforeUniformWrite();
  Matrix4x4 world;
  GR_D3D_GetMatrix(GR_MATRIX_WORLD, world);
  Shader_SetMatrices(Arg_Int32(args, 0), 1, world.m);
}

GRAPHICS_BUILTIN(F_ShaderSetUniformMatrixArray) {
  GRAPHICS_NEED(2);
  BeforeUniformWrite();
  std::vector<float> values;
  if (!ArrayValues(args, &values)) return;
  if (values.size() < 16) return Error_Report("Illegal array count", false);
  Shader_SetMatrices(Arg_Int32(args, 0), int32_t(values.size() / 16), values.data());
}

GRAPHICS_BUILTIN(F_ShaderIsCompiled) {
  GRAPHICS_NEED(1);
  ResultReal(result, 0);
  const ShaderRecord* r = Shader_Get(Arg_Int32(args, 0));
  if (r == nullptr) return ReportBadHandle();
  ResultReal(result, r->failed ? 0 : 1);
}

// Every OpenGL 3.3 device runs vertex and fragment shaders.
GRAPHICS_BUILTIN(F_ShadersAreSupported) {
  GRAPHICS_NEED(0);
  ResultReal(result, GR_D3D_Device() != nullptr ? 1 : 0);
}

// The device texture a texture argument names: -1 (or a free id) is none;
// `resolved` is false for an entry whose page is not in use.
TextureD3D* TextureArgument(RValue* args, int index, bool* resolved) {
  const int64_t handle = Arg_PtrOrInt(args, index);
  *resolved = true;
  if (handle == -1 || (handle >= 0 && handle < GR_Texture_Count())) return GR_Texture_GetD3D(int32_t(handle));
  const GR_TextureRef ref = GR_TextureHandle_Resolve(handle);
  *resolved = ref.kind != GR_TextureRef::None;
  return *resolved ? GR_Texture_GetD3D(ref.id) : nullptr;
}

GRAPHICS_BUILTIN(F_TextureSetStage) {
  GRAPHICS_NEED(2);
  GR_Batch_Flush();
  bool resolved = false;
  TextureD3D* texture = TextureArgument(args, 1, &resolved);
  if (resolved) GR_D3D_SetTexture(uint32_t(Arg_Int32(args, 0)), texture);
}

GRAPHICS_BUILTIN(F_TextureGetTexelWidth) {
  GRAPHICS_NEED(1);
  bool resolved = false;
  const TextureD3D* texture = TextureArgument(args, 0, &resolved);
  ResultReal(result, texture != nullptr && texture->width > 0 ? 1.0 / texture->width : 1.0);
}

GRAPHICS_BUILTIN(F_TextureGetTexelHeight) {
  GRAPHICS_NEED(1);
  bool resolved = false;
  const TextureD3D* texture = TextureArgument(args, 0, &resolved);
  ResultReal(result, texture != nullptr && texture->height > 0 ? 1.0 / texture->height : 1.0);
}

const BuiltinSpec kShaders[] = {
    {"shader_set", F_ShaderSet, 1, false},
    {"shader_get_name", F_ShaderGetName, 1, false},
    {"shader_reset", F_ShaderReset, 0, false},
    {"shader_current", F_ShaderCurrent, 0, false},
    {"shader_get_uniform", F_ShaderGetUniform, 2, false},
    {"shader_get_sampler_index", F_ShaderGetSamplerIndex, 2, false},
    {"shader_set_uniform_i", F_ShaderSetUniformI, -1, false},
    {"shader_set_uniform_i_array", F_ShaderSetUniformIArray, 2, false},
    {"shader_set_uniform_f", F_ShaderSetUniformF, -1, false},
    {"shader_set_uniform_f_array", F_ShaderSetUniformFArray, 2, false},
    {"shader_set_uniform_matrix", F_ShaderSetUniformMatrix, 1, false},
    {"shader_set_uniform_matrix_array", F_ShaderSetUniformMatrixArray, 2, false},
    {"shader_is_compiled", F_ShaderIsCompiled, 1, false},
    {"shaders_are_supported", F_ShadersAreSupported, 0, false},
    {"texture_set_stage", F_TextureSetStage, 2, false},
    {"texture_get_texel_width", F_TextureGetTexelWidth, 1, false},
    {"texture_get_texel_height", F_TextureGetTexelHeight, 1, false},
};

}  // namespace

void InitShaderFunctions() { Builtin_RegisterTable(kShaders); }
