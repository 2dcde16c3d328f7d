// The vector data block of a vector sprite: its item table (shapes with
// their pre-tessellated meshes, bitmaps) and its frame table (display lists
// of placed items), read into memory once. Positions are in twentieths of a
// pixel; frame and object bounds are converted to pixels on reading, mesh
// vertices and matrices keep their units and are scaled when drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/pipeline.h"

// Pixels per stored unit.
inline constexpr float kVectorScale = 0.05f;

// A block that does not hold what it claims.
struct VectorDataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum VectorFillType : int32_t {
  VECTOR_FILL_NONE = 0,
  VECTOR_FILL_SOLID = 1,
  VECTOR_FILL_GRADIENT = 2,
  VECTOR_FILL_BITMAP = 3
};

struct VectorGradientStop {
  int32_t ratio = 0;    // 0..255
  uint32_t colour = 0;  // ARGB
};

struct VectorFill {
  int32_t type = VECTOR_FILL_NONE;
  uint32_t colour = 0;                   // solid: ARGB
  int32_t kind = 0;                      // gradient: 0 linear, 1 radial; bitmap: 0, 2 repeat, 1, 3 clamp
  int32_t pageEntry = -1;                // gradient on one of the sprite's page entries
  float matrix[6] = {1, 0, 0, 0, 1, 0};  // a, c, tx, b, d, ty
  std::vector<VectorGradientStop> stops;
  int32_t bitmapItem = -1;  // bitmap fill: index of the bitmap item, -1 none
  int32_t texture = -1;     // gradient lookup texture
};

// One drawing call: fill and stroke triangles with their fringes. Vertex
// arrays are x, y pairs; index arrays are checked against their vertices.
struct VectorMesh {
  int32_t fillStyle = -1;
  int32_t lineStyle = -1;
  std::vector<float> fillVertices;
  std::vector<uint16_t> pairs;  // kept, not drawn
  std::vector<uint16_t> fillTriangles;
  std::vector<float> strokeVertices;
  std::vector<uint16_t> strokeTriangles;
  std::vector<uint16_t> fillFringeEdges;
  std::vector<float> fillFringeOffsets;
  std::vector<uint16_t> strokeFringeEdges;
  std::vector<float> strokeFringeOffsets;
};

struct VectorSubshape {
  std::vector<VectorFill> fills;
  std::vector<uint32_t> lineColours;  // ARGB
  std::vector<VectorMesh> meshes;
};

enum VectorItemType : int32_t { VECTOR_ITEM_EMPTY = 0, VECTOR_ITEM_SHAPE = 1, VECTOR_ITEM_BITMAP = 2 };

struct VectorItem {
  int32_t type = VECTOR_ITEM_EMPTY;
  int32_t id = 0;
  // Shape.
  float carried[4] = {};
  std::vector<VectorSubshape> subshapes;
  // Bitmap.
  int32_t bitmapType = 0;
  int32_t width = 0, height = 0;
  int32_t pageEntry = -1;
  int32_t texture = -1;
};

struct VectorObject {
  bool hasItem = false;
  int32_t item = 0;
  int32_t depth = 0;
  int32_t clipDepth = 0;
  int32_t multiply[4] = {256, 256, 256, 256};  // R, G, B, A; 256 = 1
  int32_t add[4] = {};                         // R, G, B, A
  int32_t fringeAdd[4] = {};
  float bounds[4] = {};  // left, right, top, bottom (pixels)
  Matrix4x4 matrix{};
};

struct VectorFrame {
  float bounds[4] = {};
  std::vector<VectorObject> objects;
};

struct VectorSpriteData {
  VectorSpriteData() = default;
  VectorSpriteData(const VectorSpriteData&) = delete;
  VectorSpriteData& operator=(const VectorSpriteData&) = delete;
  // Frees the gradient and bitmap textures.
  ~VectorSpriteData();

  int32_t version = 4;
  std::vector<uint8_t> jpegTables;
  std::vector<VectorItem> items;
  uint32_t headerWord = 0;
  float bounds[4] = {};  // left, right, top, bottom (pixels)
  std::vector<VectorFrame> frames;
  int32_t maskWidth = 0, maskHeight = 0;
  std::vector<std::vector<uint8_t>> masks;  // run-length bytes

  // The first item with that id; null when none.
  const VectorItem* FindItem(int32_t id) const;
};

// Reads a block of `length` bytes; throws VectorDataError naming what does
// not fit. Textures are made for gradients and bitmaps that carry pixels.
void VectorData_Read(const uint8_t* block, size_t length, VectorSpriteData& out);

// The gradient's colour at a ratio (clamped to 0..255) as ARGB.
uint32_t VectorGradient_Sample(const VectorFill& fill, int32_t ratio);
// Makes the lookup texture of a gradient fill (256 x 1 linear, 64 x 64
// radial; none for other kinds).
void VectorGradient_CreateTexture(VectorFill& fill);
// Decodes a bitmap item's pixels into its texture; a decoder failure leaves
// the item without texture.
void VectorBitmap_Load(VectorItem& item, int32_t type, int32_t width, int32_t height, const uint8_t* data,
                       size_t dataLength, const uint8_t* alpha, size_t alphaLength, const uint8_t* palette,
                       size_t paletteLength, const uint8_t* jpegTables, size_t tablesLength);
