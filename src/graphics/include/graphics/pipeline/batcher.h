// The pipeline's second layer, over the render states: it sends the pending
// states before it draws.
//
// The primitive batcher: draws ask for room for n vertices of a primitive type,
// texture and vertex layout and write them; runs of compatible requests become
// one draw call. A batch ends when the type, texture or layout changes, when a
// render state change is pending, after every strip or fan, when the buffer is
// full, or when anything that changes the device directly flushes.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "graphics/pipeline/render_states.h"

// Vertex sizes of the built-in layouts (the vertex-size argument).
enum : uint32_t {
  GR_VERTEX_COLOUR = 16,           // x y z, colour
  GR_VERTEX_TEXTURED = 24,         // x y z, colour, u v
  GR_VERTEX_NORMAL_TEXTURED = 36,  // x y z, nx ny nz, colour, u v
};

struct GR_VertexColour {
  float x, y, z;
  uint32_t colour;  // ARGB
};
struct GR_VertexTextured {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
struct GR_VertexNormalTextured {
  float x, y, z, nx, ny, nz;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(GR_VertexColour) == 16 && sizeof(GR_VertexTextured) == 24 &&
              sizeof(GR_VertexNormalTextured) == 36);

// Vertex sizes from here up are ids of script vertex formats, whose stride
// and device layout the vertex formats give (VertexFormat_Layout).
inline constexpr uint32_t GR_VERTEX_FORMAT_ID = 0x1000000;
struct GR_BatchLayout {
  uint32_t stride = 0;
  GR_VertexDecl declaration = 0;
  uint32_t fvf = 0;  // the flexible vertex format read when there is no declaration
};

// Room for count vertices; vertexSize is 16, 24, 36, an FVF code or a format id. texture 0
// draws untextured. The caller writes all count vertices before its next call
// into the graphics layer. Null when count exceeds GR_Batch_MaxVertices().
void* GR_Batch_Alloc(uint32_t primitiveType, GR_Texture texture, uint32_t vertexSize, int32_t count);
// Gives back the last count vertices of the latest allocation.
void GR_Batch_Unreserve(int32_t count);

// Room for one textured quad: what GR_Batch_Alloc(GR_PT_QUADLIST, texture,
// GR_VERTEX_TEXTURED, 4) gives. Runs of such quads with one texture are by
// far the most common request (every sprite), so the batcher holds room for
// many of them at the end of the open batch and hands it out inline. Every
// other batcher call first gives back what is still held, so the batches,
// and what the device is asked to draw, are the same as with GR_Batch_Alloc.
struct GR_QuadRoom {
  GR_VertexTextured* next = nullptr;
  GR_VertexTextured* end = nullptr;
  GR_Texture texture = 0;
  const CRenderStateManager* states = nullptr;  // a pending change ends the batch
};
namespace gr_batch_detail {
inline constinit GR_QuadRoom quadRoom;
// Gives back the rest of the room, then allocates as GR_Batch_Alloc and
// holds room for more quads behind the one returned.
GR_VertexTextured* AllocQuadAndHoldRoom(GR_Texture texture);
}  // namespace gr_batch_detail
inline GR_VertexTextured* GR_Batch_AllocQuad(GR_Texture texture) {
  GR_QuadRoom& room = gr_batch_detail::quadRoom;
  if (room.next != room.end && room.texture == texture && !room.states->AnyDirty()) {
    GR_VertexTextured* v = room.next;
    room.next += 4;
    return v;
  }
  return gr_batch_detail::AllocQuadAndHoldRoom(texture);
}
// Room for one quad written as the record the device draws it from
// (GraphicsDevice::Packed2DOneColourRect): an unmirrored axis-aligned box in
// one colour at depth z, its texture coordinates in 1/32768ths, as
// GR_WriteBoxQuad would write it with those values. Where the device draws
// such records, a batch of them goes to it as written; before the batch takes
// anything else, and wherever they are not drawn so, they become the quads
// they stand for. Null where the open batch takes no record (another draw's
// quads of the texture, another depth or colour, a device or method without
// records): the caller writes the quad.
using GR_RectRecord = GraphicsDevice::Packed2DOneColourRect;
struct GR_RectRoom {
  GR_RectRecord* next = nullptr;
  GR_RectRecord* end = nullptr;
  GR_Texture texture = 0;
  float z = 0;
  uint32_t colour = 0;
  const CRenderStateManager* states = nullptr;  // a pending change ends the batch
};
namespace gr_batch_detail {
inline constinit GR_RectRoom rectRoom;
GR_RectRecord* AllocRectAndHoldRoom(GR_Texture texture, float z, uint32_t colour);
}  // namespace gr_batch_detail
inline GR_RectRecord* GR_Batch_AllocRect(GR_Texture texture, float z, uint32_t colour) {
  GR_RectRoom& room = gr_batch_detail::rectRoom;
  // One depth bit for bit, as the device's form holds one for the draw.
  if (room.next != room.end && room.texture == texture &&
      std::bit_cast<uint32_t>(room.z) == std::bit_cast<uint32_t>(z) && room.colour == colour &&
      !room.states->AnyDirty()) {
    return room.next++;
  }
  return gr_batch_detail::AllocRectAndHoldRoom(texture, z, colour);
}
// The batches of records that went to the device as written, so far (tests).
int64_t GR_Batch_RecordBatchesDrawn();
// Writes an axis-aligned quad: top-left, top-right, bottom-right,
// bottom-left, each in its own colour.
inline void GR_WriteBoxQuad(GR_VertexTextured* v, float x0, float y0, float x1, float y1, float z,
                            const uint32_t argb[4], float uL, float vT, float uR, float vB) {
  v[0] = {x0, y0, z, argb[0], uL, vT};
  v[1] = {x1, y0, z, argb[1], uR, vT};
  v[2] = {x1, y1, z, argb[2], uR, vB};
  v[3] = {x0, y1, z, argb[3], uL, vB};
}
int32_t GR_Batch_MaxVertices();
int32_t GR_Batch_MaxBytes();
// Draws vertices kept on the device (after drawing the open batch).
void GR_Batch_DrawStatic(uint32_t primitiveType, int32_t vertices, GR_Texture texture, GR_VertexBuffer buffer,
                         const GR_BatchLayout& layout);
// Draws the open batch, then sends the pending render and sampler states.
void GR_Batch_Flush();
// The stage the batcher binds its texture to (a shader may move it).
void GR_Batch_SetBaseTextureStage(uint32_t stage);
uint32_t GR_Batch_BaseTextureStage();
// Texture blending on or off for the stages; what is batched is drawn first,
// with the blending it was made with.
void GR_SetTextureBlending(bool on);

// Where batches are kept: one ring buffer on the device for every layout, a
// pool of device buffers of one layout each, or system memory drawn with
// DrawPrimitiveUP. A change flushes first; values outside 0..2 are ignored.
enum : int { GR_VB_METHOD_RING = 0, GR_VB_METHOD_POOL = 1, GR_VB_METHOD_SYSTEM_MEMORY = 2 };
inline constexpr int GR_VB_METHOD_DEFAULT = GR_VB_METHOD_RING;
void GR_Batch_SetVertexBufferMethod(int method);
int GR_Batch_VertexBufferMethod();
// Manual clears (drivers that clear badly): pool buffers are retired after
// each draw and the pool's buffers made smaller.
void GR_Batch_SetManualClears(bool on);
bool GR_Batch_ManualClears();

// ---------------------------------------------------------------------------
// Coverage
//
// Where a render target may hold anything but transparent black: the tiles
// of it drawn into since it was last cleared whole to (0, 0, 0, 0), or made.
// The batches drawn into such a target mark the tiles their primitives
// touch; every other way of writing it (copies, pixel writes, vertex buffers
// kept on the device, a part cleared to a colour, being drawn into beside
// another target) marks all of it, and it is no longer kept so until it is
// cleared whole to transparent black again. Drawing a surface with a blend
// that leaves the destination as it was where the source is transparent
// black then needs only its covered tiles.
//
// Marking costs every vertex of a batch, so a target stays kept only while
// its marks may serve: once all its tiles are covered, and once it is drawn
// into in a later frame than its last whole clear with nothing having read
// its coverage since, it is no longer kept.

inline constexpr int32_t GR_COVERAGE_TILE = 32;  // pixels a side
struct GR_Coverage {
  int32_t width = 0, height = 0;
  int32_t columns = 0, rows = 0;
  std::vector<uint64_t> tiles;  // a bit a tile, row after row
  bool Covered(int32_t column, int32_t row) const {
    const size_t at = size_t(row) * size_t(columns) + size_t(column);
    return (tiles[at / 64] >> (at % 64)) & 1u;
  }
  // Calls run(first, last, row) for each run of covered tiles along a row,
  // columns c0 to c1 and rows r0 to r1 (inclusive, inside the grid).
  template <class Run>
  void ForEachRun(int32_t c0, int32_t r0, int32_t c1, int32_t r1, Run&& run) const {
    for (int32_t row = r0; row <= r1; ++row) {
      for (int32_t column = c0; column <= c1;) {
        if (!Covered(column, row)) {
          ++column;
          continue;
        }
        int32_t end = column;
        while (end + 1 <= c1 && Covered(end + 1, row)) ++end;
        run(column, end, row);
        column = end + 1;
      }
    }
  }
};
// The coverage of a target kept so; null: anything may lie anywhere on it.
// Asking reads it: a reader asks only where it can use the answer.
const GR_Coverage* GR_Coverage_Of(GR_Texture target);
// The target is transparent black all over (cleared whole, or new).
void GR_Coverage_Clear(GR_Texture target, int32_t width, int32_t height);
// Written some other way: anything anywhere, until the next GR_Coverage_Clear.
void GR_Coverage_CoverAll(GR_Texture target);
// Released: nothing is kept of it.
void GR_Coverage_Forget(GR_Texture target);
// The mapping of a batch's positions to the pixels of the target drawn
// into: the world-view-projection and the viewport, which the transforms
// layer hands down whenever either changes.
void GR_Batch_SetPixelMapping(const float worldViewProjection[16], const GR_Viewport& viewport);
// A box of positions at depth z (x0, y0, x1, y1, either way round) in the
// target's pixels: left, top, right, bottom. False where the mapping turns
// or is not affine (the box's pixels are then no box).
bool GR_Batch_MapBox(const float box[4], float z, float out[4]);
// Whether the mapping is unscaled and unturned, a texel drawn from a whole
// position landing on one pixel: a pixel's centre never falls on a texel's edge.
bool GR_Batch_PixelExact();

// Frame end: device buffers are unlocked and the frame's pool buffers
// recycled; the open batch is closed (the caller flushed it).
void GR_VertexPool_EndFrame();
// Releases the device buffers and the vertex memory (shut-down) and forgets
// any open batch.
void GR_VertexPool_FreeAll();
// The same without calling the device (its buffers went with it).
void GR_VertexPool_Forget();
