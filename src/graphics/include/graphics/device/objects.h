// The objects of the device and what describes them: textures and their
// pools, depth-stencil surfaces, rectangles and viewports, materials and
// lights, vertex layouts and buffers, shaders and their uniforms.
#pragma once

#include <cstdint>
#include <string>

// A texture of the device: 0 is none; otherwise a slot index with a generation,
// so a released texture's handle never finds a later texture.
using GR_Texture = uint32_t;

enum GR_TextureUsage : uint32_t {
  GR_TEXTURE_PLAIN = 0,         // filled through LockRect / UnlockRect
  GR_TEXTURE_RENDERTARGET = 1,  // can also be drawn into (SetRenderTarget)
  GR_TEXTURE_COMPRESSED = 2,    // as plain, kept DXT5-compressed (where OffersCompressedTextures)
};

// The memory of a locked texture: rows top to bottom, pitch bytes apart,
// pixels 32-bit A8R8G8B8 (bytes blue, green, red, alpha).
struct GR_LockedRect {
  int32_t pitch = 0;
  uint8_t* bits = nullptr;
};

// The back buffer where a call takes a render target.
constexpr GR_Texture GR_BACK_BUFFER = 0;

// Where a texture's pixels live, as Direct3D's pools. Managed: on the device
// with a copy that LockRect exposes. Default: on the device only; drawn into
// or filled by UpdateTexture, never locked (render targets read back
// excepted). System memory: lockable memory the device never draws from,
// the source of UpdateTexture.
enum GR_TexturePool : uint8_t { GR_POOL_DEFAULT = 0, GR_POOL_MANAGED = 1, GR_POOL_SYSTEMMEM = 2 };

// A depth-stencil surface of the device: 0 is none.
using GR_DepthStencil = uint32_t;

// A rectangle of a target in pixels, right and bottom exclusive.
struct GR_DeviceRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
// Whether a copy's rectangle is non-empty and inside a target of the size.
bool GR_RectInside(const GR_DeviceRect& r, int32_t width, int32_t height);

struct GR_Viewport {
  int32_t x = 0, y = 0, width = 0, height = 0;  // top-left origin, pixels
  float minZ = 0.0f, maxZ = 1.0f;
};

struct GR_ColorValue {
  float r = 0, g = 0, b = 0, a = 0;
};
struct GR_Material {
  GR_ColorValue diffuse, ambient, specular, emissive;
  float power = 0;
};
enum : uint32_t { D3DLIGHT_POINT = 1, D3DLIGHT_SPOT = 2, D3DLIGHT_DIRECTIONAL = 3 };
struct GR_Light {
  uint32_t type = D3DLIGHT_DIRECTIONAL;
  GR_ColorValue diffuse, specular, ambient;
  float position[3] = {0, 0, 0};
  float direction[3] = {0, 0, 1};
  float range = 0, falloff = 0, attenuation0 = 0, attenuation1 = 0, attenuation2 = 0, theta = 0, phi = 0;
};

// A vertex layout of the device (0: none, the flexible vertex format rules)
// and a vertex buffer kept on the device (0: none).
using GR_VertexDecl = uint32_t;
using GR_VertexBuffer = uint32_t;

// Locks of a dynamic vertex buffer, as Direct3D's: discard (the old contents
// may go; the GPU may still read them, so the device gives other memory) and
// no-overwrite (the caller writes only where no pending draw reads).
enum : uint32_t { GR_LOCK_NOOVERWRITE = 0x1000, GR_LOCK_DISCARD = 0x2000 };

// Element types and usages of a vertex layout, as scripts number them.
enum GR_VertexElementType : uint8_t {
  GR_VERTEX_FLOAT1 = 1,
  GR_VERTEX_FLOAT2 = 2,
  GR_VERTEX_FLOAT3 = 3,
  GR_VERTEX_FLOAT4 = 4,
  GR_VERTEX_COLOUR_ARGB = 5,  // a 32-bit ARGB word: normalised BGRA bytes
  GR_VERTEX_UBYTE4 = 6,
};
enum GR_VertexUsage : uint8_t {
  // clang-format off
  GR_USAGE_POSITION = 1, GR_USAGE_COLOUR = 2, GR_USAGE_NORMAL = 3, GR_USAGE_TEXCOORD = 4,
  GR_USAGE_BLENDWEIGHT = 5, GR_USAGE_BLENDINDICES = 6, GR_USAGE_PSIZE = 7, GR_USAGE_TANGENT = 8,
  GR_USAGE_BINORMAL = 9, GR_USAGE_TESSFACTOR = 10, GR_USAGE_POSITIONT = 11, GR_USAGE_FOG = 12,
  GR_USAGE_DEPTH = 13, GR_USAGE_SAMPLE = 14,
  // clang-format on
};
struct GR_VertexElement {
  uint32_t offset = 0;
  uint8_t type = GR_VERTEX_FLOAT2;
  uint8_t usage = GR_USAGE_POSITION;
  uint8_t usageIndex = 0;  // how many earlier elements share the usage
};
uint32_t GR_VertexElementSize(uint8_t type);

// A shader program of the device: 0 is none (the built-in drawing).
using GR_Shader = uint32_t;

enum GR_ShaderValueKind : uint8_t { GR_SHADER_FLOAT, GR_SHADER_INT, GR_SHADER_BOOL, GR_SHADER_SAMPLER };

// One uniform of a linked shader, described as Direct3D's constant tables
// describe theirs: values live in registers of four; a matrix takes one
// register per row, an array one register (or one per row) per element.
// A sampler's register is its texture stage.
struct GR_ShaderConstant {
  std::string name;
  GR_ShaderValueKind kind = GR_SHADER_FLOAT;
  int32_t registerIndex = 0;
  int32_t registerCount = 1;
  int32_t rows = 1, columns = 1, elements = 1;
  bool vertex = true;  // first used by the vertex stage
};
