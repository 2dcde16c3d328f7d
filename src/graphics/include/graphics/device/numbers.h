// The Direct3D 9 numbers the device accepts. It keeps them because games
// hold them: the blend, cull and state constants scripts pass reach the
// device unchanged, with no table between.
#pragma once

#include <cstdint>

enum GR_D3DRenderState : uint32_t {
  D3DRS_ZENABLE = 7,
  D3DRS_FILLMODE = 8,
  D3DRS_SHADEMODE = 9,
  D3DRS_ZWRITEENABLE = 14,
  D3DRS_ALPHATESTENABLE = 15,
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
  D3DRS_CULLMODE = 22,
  D3DRS_ZFUNC = 23,
  D3DRS_ALPHAREF = 24,
  D3DRS_ALPHAFUNC = 25,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_FOGENABLE = 28,
  D3DRS_FOGCOLOR = 34,
  D3DRS_FOGTABLEMODE = 35,
  D3DRS_FOGSTART = 36,  // float bits
  D3DRS_FOGEND = 37,    // float bits
  D3DRS_FOGDENSITY = 38,
  D3DRS_RANGEFOGENABLE = 48,
  D3DRS_STENCILENABLE = 52,
  D3DRS_STENCILFAIL = 53,
  D3DRS_STENCILZFAIL = 54,
  D3DRS_STENCILPASS = 55,
  D3DRS_STENCILFUNC = 56,
  D3DRS_STENCILREF = 57,
  D3DRS_STENCILMASK = 58,
  D3DRS_STENCILWRITEMASK = 59,
  D3DRS_LIGHTING = 137,
  D3DRS_AMBIENT = 139,
  D3DRS_FOGVERTEXMODE = 140,
  D3DRS_NORMALIZENORMALS = 143,
  D3DRS_COLORWRITEENABLE = 168,
  GR_D3DRS_COUNT = 256,  // size of a table indexed by render state
};

enum GR_D3DSamplerState : uint32_t {
  D3DSAMP_ADDRESSU = 1,
  D3DSAMP_ADDRESSV = 2,
  D3DSAMP_MAGFILTER = 5,
  D3DSAMP_MINFILTER = 6,
  D3DSAMP_MIPFILTER = 7,
};
enum : uint32_t { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2 };
enum : uint32_t { D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR = 2, D3DTADDRESS_CLAMP = 3 };

enum GR_D3DTextureStageState : uint32_t {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6,
};
enum : uint32_t { D3DTOP_DISABLE = 1, D3DTOP_SELECTARG1 = 2, D3DTOP_SELECTARG2 = 3, D3DTOP_MODULATE = 4 };
enum : uint32_t { D3DTA_DIFFUSE = 0, D3DTA_CURRENT = 1, D3DTA_TEXTURE = 2 };

enum : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum : uint32_t { D3DFOG_NONE = 0, D3DFOG_EXP = 1, D3DFOG_EXP2 = 2, D3DFOG_LINEAR = 3 };
enum : uint32_t { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2 };
enum : uint32_t { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };

enum GR_D3DTransform : uint32_t { D3DTS_VIEW = 2, D3DTS_PROJECTION = 3, D3DTS_WORLD = 256 };

// Clear flags.
enum : uint32_t { D3DCLEAR_TARGET = 1, D3DCLEAR_ZBUFFER = 2, D3DCLEAR_STENCIL = 4 };

// Raster capabilities reported by RasterCaps().
enum : uint32_t { D3DPRASTERCAPS_FOGVERTEX = 0x80, D3DPRASTERCAPS_FOGTABLE = 0x100 };

// Flexible vertex format bits. Supported layouts: position (XYZ) with optional
// normal, diffuse colour (an ARGB word) and one 2D texture set, in that order.
enum : uint32_t {
  D3DFVF_XYZ = 0x2,
  D3DFVF_XYZRHW = 0x4,
  D3DFVF_NORMAL = 0x10,
  D3DFVF_DIFFUSE = 0x40,
  D3DFVF_TEX1 = 0x100,
};

// Primitive types 1 point list .. 6 triangle fan.
enum GR_PrimitiveType : uint32_t {
  D3DPT_POINTLIST = 1,
  D3DPT_LINELIST = 2,
  D3DPT_LINESTRIP = 3,
  D3DPT_TRIANGLELIST = 4,
  D3DPT_TRIANGLESTRIP = 5,
  D3DPT_TRIANGLEFAN = 6,
  // Ours, not Direct3D's: quads of four vertices, each drawn as the triangles
  // 0 1 2 and 2 3 0 of its own vertices; a primitive is one quad. Only the
  // batcher draws them (scripts' types stop at 6).
  GR_PT_QUADLIST = 7,
};
// The triangle-list vertex of each of a quad's six.
inline constexpr uint32_t GR_QUAD_TRIANGLE_ORDER[6] = {0, 1, 2, 2, 3, 0};

// Vertices a primitive count of the given type reads.
uint32_t GR_VerticesForPrimitives(uint32_t type, uint32_t primitives);
// Primitives that a vertex count makes (0 for too few vertices).
int32_t GR_PrimitivesForVertices(uint32_t type, int32_t vertices);
// Stride in bytes of a flexible vertex format code.
uint32_t GR_FVFStride(uint32_t fvf);
