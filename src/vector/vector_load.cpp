// Filling a sprite from a vector data block, from the sprite chunk or a file.
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/diagnostics.h"
#include "core/value.h"
#include "data/save_path.h"
#include "vector/vector.h"
#include "vector_data.h"

namespace {

// Everything read; throws VectorDataError.
void Apply(CSprite& sprite, std::shared_ptr<VectorSpriteData> data, int32_t xOrigin, int32_t yOrigin, bool fromFile) {
  const VectorSpriteData& d = *data;
  if (!d.masks.empty()) {
    sprite.width = d.maskWidth;
    sprite.height = d.maskHeight;
    if (fromFile) sprite.precise = true;
  } else {
    sprite.width = int32_t(d.bounds[1]);
    sprite.height = int32_t(d.bounds[3]);
    if (fromFile) sprite.precise = false;
  }
  sprite.numFrames = int32_t(d.frames.size());
  if (!d.masks.empty()) {
    std::vector<const uint8_t*> bytes;
    std::vector<int32_t> lengths;
    for (const std::vector<uint8_t>& mask : d.masks) {
      bytes.push_back(mask.data());
      lengths.push_back(int32_t(mask.size()));
    }
    sprite.SetVectorMasks(bytes.data(), lengths.data(), int32_t(bytes.size()));
    sprite.separateMasks = int32_t(d.masks.size()) == sprite.numFrames;
  }
  if (fromFile) {
    sprite.bboxMode = 0;
    sprite.preload = true;
  }
  if (fromFile || sprite.precise) {
    sprite.bbox = BBox{int32_t(d.bounds[0]), int32_t(d.bounds[2]), int32_t(d.bounds[1]), int32_t(d.bounds[3])};
    sprite.xOrigin = xOrigin;
    sprite.yOrigin = yOrigin;
  }
  sprite.transparent = true;
  double radius = 0;
  const int32_t xs[2] = {sprite.bbox.left, sprite.bbox.right}, ys[2] = {sprite.bbox.top, sprite.bbox.bottom};
  for (int32_t cx : xs) {
    for (int32_t cy : ys)
      radius = std::max(radius, std::hypot(double(cx - sprite.xOrigin), double(cy - sprite.yOrigin)));
  }
  sprite.cullRadius = int32_t(radius);
  sprite.vectorData = std::move(data);
}

}  // namespace

void Vector_LoadFromChunk(CSprite& sprite, const ChunkView& body) {
  const uint64_t end = uint64_t(body.Offset()) + body.Length();
  if (sprite.vectorDataOffset < body.Offset() || sprite.vectorDataOffset > end) {
    throw ContainerError{"vector sprite data lies outside the chunk"};
  }
  const size_t length = size_t(end - sprite.vectorDataOffset);
  const uint8_t* block = body.Data().Bytes(sprite.vectorDataOffset, length);
  auto data = std::make_shared<VectorSpriteData>();
  try {
    VectorData_Read(block, length, *data);
    Apply(sprite, std::move(data), sprite.xOrigin, sprite.yOrigin, false);
  } catch (const VectorDataError& e) {
    throw ContainerError{std::string(sprite.name != nullptr ? sprite.name : "sprite") + ": " + e.what()};
  }
}

bool Vector_LoadData(CSprite& sprite, const uint8_t* block, size_t length, int32_t xOrigin, int32_t yOrigin,
                     bool fromFile) {
  if (block == nullptr) return false;
  auto data = std::make_shared<VectorSpriteData>();
  try {
    VectorData_Read(block, length, *data);
  } catch (const VectorDataError& e) {
    DebugConsole()->Output("%s\n", e.what());
    return false;
  }
  Apply(sprite, std::move(data), xOrigin, yOrigin, fromFile);
  return true;
}

bool Vector_LoadFile(CSprite& sprite, const char* path, int32_t xOrigin, int32_t yOrigin) {
  size_t length = 0;
  uint8_t* bytes = LoadSave_ReadFile(path, &length);
  if (bytes == nullptr) return false;
  const bool loaded = Vector_LoadData(sprite, bytes, length, xOrigin, yOrigin, true);
  MEM_FREE(bytes);
  if (loaded) sprite.kind = SPRITE_KIND_VECTOR;
  return loaded;
}
