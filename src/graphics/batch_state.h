// What the batcher's two halves share: the open batch (batch.cpp) and the
// device buffers that hold it (vertex_pool.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "graphics/pipeline/batcher.h"

namespace gr_batch {

constexpr GR_Texture kNoBatchTexture = 0xFFFFFFFFu;  // equals no texture and no null
constexpr size_t kStartCapacity = 294912;
constexpr uint32_t kPoolMinVertices = 16384, kPoolMinVerticesManualClears = 4096;
constexpr int64_t kFirstFrame = 10;

// A device buffer of the ring or the pool.
struct VertexBufferNode {
  GR_VertexBuffer buffer = 0;
  uint32_t vertexSize = 0;  // the layout a pool node is for
  uint32_t stride = 0;
  // The ring counts bytes; a pool node vertices.
  uint32_t start = 0, used = 0, capacity = 0;
  bool locked = false, dynamic = true, touched = false, byteAddressed = false;
  uint8_t* lock = nullptr;  // what the current lock exposes, from `start`
  int64_t lastUse = 0;
};

struct BatchState {
  int32_t primitiveType = -1;
  GR_Texture texture = kNoBatchTexture;
  uint32_t vertexSize = 0;
  uint32_t fvf = 0;
  uint32_t stride = 0;
  bool closed = true;
  uint32_t baseStage = 0;
  GR_VertexDecl declaration = 0;
  int method = GR_VB_METHOD_DEFAULT;
  bool manualClears = false;
  // System memory.
  std::vector<uint8_t> block;
  size_t capacity = kStartCapacity;
  int32_t vertices = 0;
  // Device buffers: every node, the ring among them, the open batch's node.
  std::list<VertexBufferNode> nodes;
  VertexBufferNode* ring = nullptr;
  VertexBufferNode* current = nullptr;
  uint32_t ringCapacity = kStartCapacity;
  int64_t ringWrapFrame = -1;  // the frame of the ring's last wrap
  uint32_t poolMinVertices = kPoolMinVertices;
  int64_t frame = kFirstFrame;
  int32_t created = 0;
  int64_t createdBytes = 0;
  // The open batch holds rectangle records (GR_Batch_AllocRect) in one
  // colour and depth, each at the start of its quad's room in the ring.
  bool rects = false;
  float rectZ = 0;
  uint32_t rectColour = 0;
};

inline BatchState g_batch;

// The device buffers (vertex_pool.cpp).
// A node's count of vertices (or, in the ring, of bytes) as bytes.
uint32_t NodeBytes(const VertexBufferNode& n, uint32_t count);
void Unlock(GraphicsDevice* device, VertexBufferNode& n);
// Room for count vertices of the open batch's layout in the current method,
// the open batch's node then holding it; null when none can be had.
void* Acquire(GraphicsDevice* device, int32_t count);

// The open batch (batch.cpp).
void CloseBatch();
// What the batcher holds of the open batch's room for quads and records
// goes back to it.
void ReturnHeldRoom();

}  // namespace gr_batch
