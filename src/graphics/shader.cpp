// The shader table, compiling, uniform lookup, selection and activation, and
// the register packing of uniform values.
#include "graphics/pipeline/shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

#include "core/diagnostics.h"
#include "graphics/pipeline.h"
#include "lights.h"

namespace {

// Source texts of an entry, in chunk order.
enum : int { kGlslEsVertex = 0, kGlslEsFragment = 1, kGlslVertex = 2, kGlslFragment = 3 };

struct ShaderState {
  std::vector<std::unique_ptr<ShaderRecord>> records;
  ShaderRecord* requested = nullptr;
  ShaderRecord* active = nullptr;
  bool changed = false;
};
ShaderState g_shaders;

bool Empty(const char* text) { return text == nullptr || *text == '\0'; }

void ReleaseCompiled(ShaderRecord& record) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device != nullptr && record.compiled != 0) device->ReleaseShader(record.compiled);
  record.compiled = 0;
}

// The GLSL pair of an entry, else its GLSL ES pair: what this device compiles.
bool SourcesOf(const ShaderRecord& r, const char** vertex, const char** fragment) {
  const bool glsl = !Empty(r.sources[kGlslVertex]) && !Empty(r.sources[kGlslFragment]);
  const bool es = !Empty(r.sources[kGlslEsVertex]) && !Empty(r.sources[kGlslEsFragment]);
  if (!glsl && !es) return false;
  *vertex = r.sources[glsl ? kGlslVertex : kGlslEsVertex];
  *fragment = r.sources[glsl ? kGlslFragment : kGlslEsFragment];
  return true;
}

bool Compile(ShaderRecord& r) {
  GraphicsDevice* device = GR_D3D_Device();
  const char *vertex = nullptr, *fragment = nullptr;
  if (device == nullptr || !SourcesOf(r, &vertex, &fragment)) return false;
  std::string log;
  int32_t stage = 0;
  r.compiled = device->CreateShader(vertex, fragment, &log, &stage);
  if (r.compiled == 0) {
    // A link failure is the fragment stage's to report: it ends the pair.
    r.errorStage = stage == 0 ? 0 : 1;
    r.error = log.empty() ? "D3DXCompile failed - result\n" : log;
    if (r.errorStage == 0)
      DebugConsole()->Output("Error in vertex shader \"%s\":\n\n %s\n", r.name.c_str(), log.c_str());
    else DebugConsole()->Output("Error in fragment shader \"%s\"\n\n %s\n", r.name.c_str(), log.c_str());
    return false;
  }
  r.constants = device->ShaderConstants(r.compiled);
  r.baseTextureStage = Shader_FindSampler(&r, "kd_BaseTexture");
  static const char* const kBuiltinNames[GR_SHADER_BUILTIN_COUNT] = {"kd_Matrices",        "kd_Lights_Direction",
                                                                     "kd_Lights_PosRange", "kd_Lights_Colour",
                                                                     "kd_AmbientColour",   "kd_LightingEnabled"};
  for (int i = 0; i < GR_SHADER_BUILTIN_COUNT; ++i) r.builtins[i] = Shader_FindUniform(&r, kBuiltinNames[i]);
  return true;
}

// The constant list index of a name: "_" + name first, then the name.
int32_t FindConstant(const ShaderRecord* record, const char* name) {
  if (record == nullptr || record->compiled == 0 || name == nullptr) return -1;
  char prefixed[1024];
  if (std::strlen(name) <= 1022) {
    std::snprintf(prefixed, sizeof prefixed, "_%s", name);
    for (size_t i = 0; i < record->constants.size(); ++i)
      if (record->constants[i].name == prefixed) return int32_t(i);
  }
  for (size_t i = 0; i < record->constants.size(); ++i)
    if (record->constants[i].name == name) return int32_t(i);
  return -1;
}

// The active compiled shader's constant, or null.
const GR_ShaderConstant* ActiveConstant(int32_t uniform) {
  ShaderRecord* a = g_shaders.active;
  if (a == nullptr || a->compiled == 0 || uniform < 0 || size_t(uniform) >= a->constants.size()) return nullptr;
  return &a->constants[size_t(uniform)];
}

void Transpose(float* block, int32_t n) {
  for (int32_t r = 0; r < n; ++r)
    for (int32_t c = r + 1; c < n; ++c) std::swap(block[r * 4 + c], block[c * 4 + r]);
}

// Registers of four for n values: a run of as many values as the uniform
// has columns fills one register; a square matrix of a type-1 shader is
// transposed. Returns the registers to send.
std::vector<float> Pack(const GR_ShaderConstant& c, const float* values, int32_t n, int32_t type, uint32_t* registers) {
  if (c.columns == 4 && c.rows == 1 && n % 4 == 0) {
    *registers = uint32_t(std::min(n / 4, c.registerCount));
    return std::vector<float>(values, values + size_t(*registers) * 4);
  }
  const int32_t perElement = std::max(1, c.rows * c.columns);
  const int32_t elements = (n + perElement - 1) / perElement;
  const int32_t total = elements * c.rows;
  std::vector<float> out(size_t(total) * 4, 0.0f);
  for (int32_t reg = 0, taken = 0; reg < total; ++reg)
    for (int32_t k = 0; k < c.columns; ++k, ++taken)
      out[size_t(reg) * 4 + size_t(k)] = taken < n ? values[taken] : 0.0f;
  if (c.rows == c.columns && c.rows > 1 && type == 1)
    for (int32_t e = 0; e < elements; ++e) Transpose(&out[size_t(e) * c.rows * 4], c.rows);
  *registers = uint32_t(std::min(total, c.registerCount));
  return out;
}

// The light tables as they are now; later changes wait for the next activation.
void SendLightsToActive() {
  ShaderRecord* a = g_shaders.active;
  if (a == nullptr) return;
  const GR_LightTables& t = GR_Lights();
  const int32_t* b = a->builtins;
  const float ambient[4] = {float(t.ambient & 0xFF) / 255.0f, float((t.ambient >> 8) & 0xFF) / 255.0f,
                            float((t.ambient >> 16) & 0xFF) / 255.0f, float(t.ambient >> 24) / 255.0f};
  float colours[GR_LIGHT_COUNT][4];
  for (int i = 0; i < GR_LIGHT_COUNT; ++i)
    for (int k = 0; k < 4; ++k) colours[i][k] = t.colour[i][k] * t.enabled[i];
  const int32_t lighting = t.lighting ? 1 : 0;
  if (b[GR_SHADER_AMBIENT_COLOUR] >= 0) Shader_SetFloats(b[GR_SHADER_AMBIENT_COLOUR], ambient, 4);
  if (b[GR_SHADER_LIGHTS_DIRECTION] >= 0) Shader_SetFloats(b[GR_SHADER_LIGHTS_DIRECTION], &t.direction[0][0], 32);
  if (b[GR_SHADER_LIGHTS_COLOUR] >= 0) Shader_SetFloats(b[GR_SHADER_LIGHTS_COLOUR], &colours[0][0], 32);
  if (b[GR_SHADER_LIGHTS_POSRANGE] >= 0) Shader_SetFloats(b[GR_SHADER_LIGHTS_POSRANGE], &t.posRange[0][0], 32);
  if (b[GR_SHADER_LIGHTING_ENABLED] >= 0) Shader_SetInts(b[GR_SHADER_LIGHTING_ENABLED], &lighting, 1);
}

}  // namespace

void Shader_SendMatricesToActive() {
  ShaderRecord* a = g_shaders.active;
  if (a == nullptr || a->builtins[GR_SHADER_MATRICES] < 0) return;
  float matrices[5 * 16];
  for (int slot = 0; slot < 5; ++slot) std::memcpy(&matrices[slot * 16], GR_D3D_Matrices()[slot].m, 16 * sizeof(float));
  Shader_SetMatrices(a->builtins[GR_SHADER_MATRICES], 5, matrices);
}

void Shaders_Start() { g_shaders = ShaderState{}; }

void Shader_FreeAll() {
  if (g_shaders.active != nullptr || g_shaders.requested != nullptr) {
    Shader_Select(nullptr);
    Shader_Apply();
  }
  for (auto& record : g_shaders.records) ReleaseCompiled(*record);
  g_shaders.records.clear();
}

void Shader_Load(const ChunkView& body) {
  Shader_FreeAll();
  const Container& data = body.Data();
  const uint32_t count = body.Count(0, 4);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = body.U32(4 + 4 * uint64_t(i));
    if (at == 0) continue;
    auto record = std::make_unique<ShaderRecord>();
    ShaderRecord& r = *record;
    r.index = int32_t(g_shaders.records.size());
    r.name = data.RequiredString(data.U32(at));
    const uint32_t typeWord = data.U32(uint64_t(at) + 4);
    r.type = int32_t(typeWord & 0x7FFFFFFFu);
    for (int s = 0; s < 8; ++s) r.sources[s] = data.String(data.U32(uint64_t(at) + 8 + 4 * uint64_t(s)));
    const uint32_t attributes = data.U32(uint64_t(at) + 40);
    data.Require(uint64_t(at) + 44, uint64_t(attributes) * 4);
    for (uint32_t a = 0; a < attributes; ++a)
      r.attributes.emplace_back(data.RequiredString(data.U32(uint64_t(at) + 44 + 4 * uint64_t(a))));
    // Precompiled blobs of the extended layout are not used here.
    g_shaders.records.push_back(std::move(record));
    if (!Compile(r) && r.error.empty()) {
      DebugConsole()->Output("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                             r.name.c_str());
      r.error = "Invalid shader";
    }
    r.failed = !r.error.empty();
  }
}

ShaderRecord* Shader_Get(int32_t index) {
  return index >= 0 && size_t(index) < g_shaders.records.size() ? g_shaders.records[size_t(index)].get() : nullptr;
}
bool Shader_Exists(int32_t index) { return Shader_Get(index) != nullptr; }
int32_t Shader_Count() { return int32_t(g_shaders.records.size()); }

int32_t Shader_FindByName(const char* name) { return name != nullptr ? Shader_FindByName(std::string_view(name)) : -1; }

int32_t Shader_FindByName(std::string_view wanted) {
  for (const auto& r : g_shaders.records)
    if (r->name == wanted) return r->index;
  return -1;
}

int32_t Shader_FindUniform(const ShaderRecord* record, const char* name) { return FindConstant(record, name); }

int32_t Shader_FindSampler(const ShaderRecord* record, const char* name) {
  const int32_t i = FindConstant(record, name);
  return i >= 0 ? record->constants[size_t(i)].registerIndex : -1;
}

void Shader_Select(ShaderRecord* record) {
  g_shaders.requested = record;
  g_shaders.changed = record != g_shaders.active;
}
bool Shader_SelectionChanged() { return g_shaders.changed; }
ShaderRecord* Shader_Requested() { return g_shaders.requested; }
ShaderRecord* Shader_Active() { return g_shaders.active; }

void Shader_Apply() {
  GR_Batch_Flush();
  ShaderRecord* r = g_shaders.requested;
  g_shaders.active = r;
  g_shaders.changed = false;
  GraphicsDevice* device = GR_D3D_Device();
  if (r == nullptr) {
    if (device != nullptr) device->SetShader(0);
    GR_Batch_SetBaseTextureStage(0);
    return;
  }
  if (r->failed) {
    if (device != nullptr) device->SetShader(0);
    char message[4096];
    std::snprintf(message, sizeof message, "FATAL ERROR in %s Shader compilation\n\nShaderName: %s\n\n%s",
                  r->errorStage == 0 ? "Vertex" : "Fragment", r->name.c_str(), r->error.c_str());
    Error_Report(message, true);
    return;
  }
  if (device != nullptr) device->SetShader(r->compiled);
  Shader_SendMatricesToActive();
  GR_Batch_SetBaseTextureStage(uint32_t(r->baseTextureStage));
  SendLightsToActive();
}

bool Shader_SetFloats(int32_t uniform, const float* values, int32_t count) {
  const GR_ShaderConstant* c = ActiveConstant(uniform);
  GraphicsDevice* device = GR_D3D_Device();
  if (c == nullptr || device == nullptr || count <= 0) return false;
  uint32_t registers = 0;
  const std::vector<float> packed = Pack(*c, values, count, g_shaders.active->type, &registers);
  device->SetShaderConstantF(uint32_t(uniform), packed.data(), registers);
  return true;
}

bool Shader_SetInts(int32_t uniform, const int32_t* values, int32_t count) {
  const GR_ShaderConstant* c = ActiveConstant(uniform);
  GraphicsDevice* device = GR_D3D_Device();
  if (c == nullptr || device == nullptr || count <= 0) return false;
  std::vector<float> asFloats(values, values + count);
  uint32_t registers = 0;
  const std::vector<float> packed = Pack(*c, asFloats.data(), count, g_shaders.active->type, &registers);
  std::vector<int32_t> ints(packed.begin(), packed.end());
  device->SetShaderConstantI(uint32_t(uniform), ints.data(), registers);
  return true;
}

bool Shader_SetVector(int32_t uniform, int32_t count, const float values[4]) {
  const GR_ShaderConstant* c = ActiveConstant(uniform);
  GraphicsDevice* device = GR_D3D_Device();
  if (c == nullptr || device == nullptr) return false;
  float reg[4] = {0, 0, 0, 0};
  for (int32_t i = 0; i < std::clamp(count, 0, 4); ++i) reg[i] = values[i];
  device->SetShaderConstantF(uint32_t(uniform), reg, 1);
  return true;
}

bool Shader_SetIntVector(int32_t uniform, int32_t count, const int32_t values[4]) {
  const GR_ShaderConstant* c = ActiveConstant(uniform);
  GraphicsDevice* device = GR_D3D_Device();
  if (c == nullptr || device == nullptr) return false;
  int32_t reg[4] = {0, 0, 0, 0};
  for (int32_t i = 0; i < std::clamp(count, 0, 4); ++i) reg[i] = values[i];
  device->SetShaderConstantI(uint32_t(uniform), reg, 1);
  return true;
}

bool Shader_SetMatrices(int32_t uniform, int32_t count, const float* matrices) {
  const GR_ShaderConstant* c = ActiveConstant(uniform);
  GraphicsDevice* device = GR_D3D_Device();
  if (c == nullptr || device == nullptr || count <= 0) return false;
  std::vector<float> registers(matrices, matrices + size_t(count) * 16);
  if (c->rows == 4 && c->columns == 4 && g_shaders.active->type == 1)
    for (int32_t m = 0; m < count; ++m) Transpose(&registers[size_t(m) * 16], 4);
  device->SetShaderConstantF(uint32_t(uniform), registers.data(), uint32_t(count) * 4);
  return true;
}
