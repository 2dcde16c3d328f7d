// Vertex formats and vertex buffers: scripts describe their own vertex
// layouts, fill buffers with vertices of such a layout one element at a
// time, and submit them for drawing; a buffer can be frozen into vertex data
// kept on the device.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/device.h"

struct GR_BatchLayout;

struct CVertexElement {
  uint32_t offset = 0;
  uint8_t type = 0;
  uint8_t usage = 0;
  uint32_t bit = 0;  // 0 past the 32nd element: never written, never completes a vertex
};

struct CVertexFormat {
  int32_t id = -1;
  std::vector<CVertexElement> elements;
  GR_VertexDecl declaration = 0;  // 0 when the device made none
  uint32_t fullMask = 0;
  uint32_t stride = 0;
  uint32_t usageMask = 0;
};

struct CVertexBuffer {
  std::vector<uint8_t> data;  // empty once frozen
  int32_t capacity = 0;
  int32_t bytesWritten = 0;
  int32_t elementsWritten = 0;  // of the current vertex (unchecked writers)
  int32_t elementsPerVertex = 0;
  uint32_t mask = 0;  // written elements of the current vertex (checked writers)
  int32_t vertexCount = 0;
  bool frozen = false;
  int32_t writingFormat = -1;
  int32_t contentsFormat = -1;
  GR_VertexBuffer deviceBuffer = 0;  // once frozen
};

inline constexpr int32_t GR_VERTEX_FORMAT_ID_BASE = 0x1000000;

CVertexFormat* VertexFormat_Find(int32_t id);
// The stride and device layout of the script vertex format `formatId`, which
// the batcher draws with; false when there is no such format.
bool VertexFormat_Layout(uint32_t formatId, GR_BatchLayout* out);
void VertexFormat_FreeAll();
CVertexBuffer* VertexBuffer_Get(int32_t index);
// New buffer of the capacity (at least 256 bytes), its index.
int32_t VertexBuffer_Create(int32_t capacity);
void VertexBuffer_Delete(int32_t index);
int32_t VertexBuffer_TableSize();
// Graphics shut-down: the device data of frozen buffers goes; records stay.
void VertexBuffer_ReleaseDeviceBuffers();
// Graphics start: no formats, no buffers; the batcher learns the formats.
void VertexBuffers_Start();
// Graphics start for the format builder: no format under construction, and
// the next finished format takes the first id again (its table is empty).
void VertexFormat_StartNumbering();

// Submission and freezing, shared by the checked and unchecked builtins.
void VertexBuffer_Submit(CVertexBuffer& buffer, uint32_t type, int64_t texture);
bool VertexBuffer_Freeze(CVertexBuffer& buffer);

// Registers the format and buffer builtins (checked writers), and the
// builtins that make binary buffers from vertex buffers.
void Function_VertexFormat_Init();
void Function_VertexBuffer_Init();
