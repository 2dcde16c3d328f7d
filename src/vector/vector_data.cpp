#include "vector_data.h"

#include <algorithm>
#include <cstring>

#include "graphics/texture.h"

namespace {

// Little-endian words of a block, every read checked against its end.
class BlockReader {
 public:
  BlockReader(const uint8_t* block, size_t length) : block_(block), length_(length) {}

  uint32_t U32(const char* what) {
    Need(4, what);
    uint32_t v;
    std::memcpy(&v, block_ + at_, 4);
    at_ += 4;
    return v;
  }
  int32_t I32(const char* what) { return int32_t(U32(what)); }
  float F32(const char* what) {
    const uint32_t bits = U32(what);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  // A count of `elementBytes`-byte elements that must fit in what is left.
  uint32_t Count(uint64_t elementBytes, const char* what) {
    const uint32_t count = U32(what);
    if (elementBytes != 0 && count > (length_ - at_) / elementBytes) Fail(what, "count does not fit the block");
    return count;
  }
  // `length` bytes, then padding up to a multiple of 4.
  const uint8_t* Bytes(uint64_t length, const char* what) {
    const uint64_t padded = (length + 3) & ~uint64_t(3);
    Need(padded, what);
    const uint8_t* at = block_ + at_;
    at_ += size_t(padded);
    return at;
  }
  // `count` 16-bit values, each in the low half of its own word.
  std::vector<uint16_t> U16s(uint64_t count, const char* what) {
    const uint8_t* at = Bytes(count * 4, what);
    std::vector<uint16_t> out(static_cast<size_t>(count));
    for (size_t i = 0; i < out.size(); ++i) {
      uint32_t word;
      std::memcpy(&word, at + 4 * i, 4);
      out[i] = uint16_t(word & 0xFFFF);
    }
    return out;
  }
  std::vector<float> F32s(uint64_t count, const char* what) {
    const uint8_t* at = Bytes(count * 4, what);
    std::vector<float> out(static_cast<size_t>(count));
    if (count != 0) std::memcpy(out.data(), at, size_t(count) * 4);
    return out;
  }

  [[noreturn]] static void Fail(const char* what, const char* problem) {
    throw VectorDataError{std::string("vector sprite data: ") + what + ": " + problem};
  }

 private:
  void Need(uint64_t bytes, const char* what) const {
    if (bytes > length_ - at_) Fail(what, "runs past the end of the block");
  }

  const uint8_t* block_;
  size_t length_;
  size_t at_ = 0;
};

// Bytes R, G, B, A as ARGB.
uint32_t ArgbOfRgbaWord(uint32_t word) {
  const uint32_t r = word & 0xFF, g = (word >> 8) & 0xFF, b = (word >> 16) & 0xFF, a = word >> 24;
  return a << 24 | r << 16 | g << 8 | b;
}

void ReadMatrix(BlockReader& in, float matrix[6]) {
  for (int i = 0; i < 6; ++i) matrix[i] = in.F32("fill matrix");
  for (int i = 0; i < 3; ++i) in.U32("fill matrix");
}

VectorFill ReadFill(BlockReader& in, int32_t version, const std::vector<VectorItem>& items) {
  VectorFill fill;
  const int32_t type = in.I32("fill type");
  switch (type) {
    case VECTOR_FILL_SOLID:
      fill.type = type;
      fill.colour = ArgbOfRgbaWord(in.U32("solid fill"));
      break;
    case VECTOR_FILL_GRADIENT: {
      fill.type = type;
      fill.kind = in.I32("gradient kind");
      fill.pageEntry = version >= 8 ? in.I32("gradient page entry") : -1;
      ReadMatrix(in, fill.matrix);
      const uint32_t stops = in.Count(8, "gradient stops");
      fill.stops.resize(stops);
      for (VectorGradientStop& stop : fill.stops) {
        stop.ratio = int32_t(in.U32("gradient stop") & 0xFF);
        stop.colour = ArgbOfRgbaWord(in.U32("gradient stop"));
      }
      VectorGradient_CreateTexture(fill);
      break;
    }
    case VECTOR_FILL_BITMAP: {
      fill.type = type;
      fill.kind = in.I32("bitmap fill kind");
      const int32_t id = in.I32("bitmap fill id");
      ReadMatrix(in, fill.matrix);
      for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].type == VECTOR_ITEM_BITMAP && items[i].id == id) {
          fill.bitmapItem = int32_t(i);
          break;
        }
      }
      break;
    }
    default: break;  // an empty style
  }
  return fill;
}

void CheckIndices(const std::vector<uint16_t>& indices, size_t vertices, const char* what) {
  for (uint16_t i : indices) {
    if (i >= vertices) BlockReader::Fail(what, "index past the vertices");
  }
}

VectorMesh ReadMesh(BlockReader& in, int32_t version) {
  VectorMesh mesh;
  in.U32("mesh");
  mesh.fillStyle = in.I32("mesh fill style");
  mesh.lineStyle = in.I32("mesh line style");
  const uint32_t fillVertices = in.U32("mesh");
  const uint32_t pairs = in.U32("mesh");
  const uint32_t fillTriangles = in.U32("mesh");
  const uint32_t strokeVertices = in.U32("mesh");
  const uint32_t strokeTriangles = in.U32("mesh");
  const uint32_t fillFringeEdges = version >= 5 ? in.U32("mesh") : 0;
  const uint32_t fillFringeVertices = version >= 5 ? in.U32("mesh") : 0;
  const uint32_t strokeFringeEdges = version >= 6 ? in.U32("mesh") : 0;
  const uint32_t strokeFringeVertices = version >= 6 ? in.U32("mesh") : 0;
  mesh.fillVertices = in.F32s(uint64_t(fillVertices) * 2, "fill vertices");
  mesh.pairs = in.U16s(uint64_t(pairs) * 2, "pair array");
  mesh.fillTriangles = in.U16s(uint64_t(fillTriangles) * 3, "fill triangles");
  mesh.strokeVertices = in.F32s(uint64_t(strokeVertices) * 2, "stroke vertices");
  mesh.strokeTriangles = in.U16s(uint64_t(strokeTriangles) * 3, "stroke triangles");
  mesh.fillFringeEdges = in.U16s(uint64_t(fillFringeEdges) * 2, "fill fringe edges");
  mesh.fillFringeOffsets = in.F32s(uint64_t(fillFringeVertices) * 2, "fill fringe offsets");
  mesh.strokeFringeEdges = in.U16s(uint64_t(strokeFringeEdges) * 2, "stroke fringe edges");
  mesh.strokeFringeOffsets = in.F32s(uint64_t(strokeFringeVertices) * 2, "stroke fringe offsets");
  // Every index must name a vertex it has: a fringe edge a vertex with both
  // an inner and an outer point.
  CheckIndices(mesh.fillTriangles, fillVertices, "fill triangles");
  CheckIndices(mesh.strokeTriangles, strokeVertices, "stroke triangles");
  CheckIndices(mesh.fillFringeEdges, std::min(fillVertices, fillFringeVertices), "fill fringe edges");
  CheckIndices(mesh.strokeFringeEdges, std::min(strokeVertices, strokeFringeVertices), "stroke fringe edges");
  return mesh;
}

void ReadShape(BlockReader& in, int32_t version, VectorItem& item, const std::vector<VectorItem>& items) {
  for (float& v : item.carried) v = in.F32("shape");
  const uint32_t subshapes = in.Count(12, "subshapes");
  item.subshapes.resize(subshapes);
  for (VectorSubshape& sub : item.subshapes) {
    const uint32_t fills = in.Count(4, "fill styles");
    const uint32_t lines = in.Count(4, "line styles");
    const uint32_t meshes = in.Count(32, "meshes");
    sub.fills.reserve(fills);
    for (uint32_t i = 0; i < fills; ++i) sub.fills.push_back(ReadFill(in, version, items));
    sub.lineColours.reserve(lines);
    for (uint32_t i = 0; i < lines; ++i) sub.lineColours.push_back(ArgbOfRgbaWord(in.U32("line colour")));
    sub.meshes.reserve(meshes);
    for (uint32_t i = 0; i < meshes; ++i) sub.meshes.push_back(ReadMesh(in, version));
  }
}

void ReadBitmap(BlockReader& in, int32_t version, VectorItem& item, const std::vector<uint8_t>& tables) {
  item.bitmapType = in.I32("bitmap");
  item.width = in.I32("bitmap");
  item.height = in.I32("bitmap");
  if (version >= 8) {
    item.pageEntry = in.I32("bitmap page entry");
    return;
  }
  const uint32_t dataLength = in.U32("bitmap");
  const uint32_t alphaLength = in.U32("bitmap");
  const uint32_t paletteLength = in.U32("bitmap");
  const uint8_t* data = in.Bytes(uint64_t(dataLength) + alphaLength + paletteLength, "bitmap pixels");
  VectorBitmap_Load(item, item.bitmapType, item.width, item.height, data, dataLength, data + dataLength, alphaLength,
                    data + dataLength + alphaLength, paletteLength, tables.data(), tables.size());
}

void ReadBounds(BlockReader& in, float bounds[4], const char* what) {
  for (int i = 0; i < 4; ++i) bounds[i] = in.F32(what) * kVectorScale;
}

VectorObject ReadObject(BlockReader& in) {
  VectorObject object;
  object.hasItem = in.U32("frame object") != 0;
  object.item = in.I32("frame object");
  object.depth = in.I32("frame object");
  object.clipDepth = in.I32("frame object");
  for (int32_t& m : object.multiply) m = in.I32("frame object");
  for (int i = 0; i < 4; ++i) object.add[i] = object.fringeAdd[i] = in.I32("frame object");
  ReadBounds(in, object.bounds, "frame object");
  float affine[6];
  for (float& v : affine) v = in.F32("frame object");
  for (int i = 0; i < 3; ++i) in.U32("frame object");
  // Row vectors: x' = a x + c y + tx, y' = b x + d y + ty.
  Matrix_BuildIdentity(object.matrix);
  object.matrix(0, 0) = affine[0];
  object.matrix(1, 0) = affine[1];
  object.matrix(3, 0) = affine[2];
  object.matrix(0, 1) = affine[3];
  object.matrix(1, 1) = affine[4];
  object.matrix(3, 1) = affine[5];
  return object;
}

}  // namespace

VectorSpriteData::~VectorSpriteData() {
  for (VectorItem& item : items) {
    if (item.texture >= 0) GR_Texture_Free(item.texture);
    for (VectorSubshape& sub : item.subshapes) {
      for (VectorFill& fill : sub.fills) {
        if (fill.texture >= 0) GR_Texture_Free(fill.texture);
      }
    }
  }
}

const VectorItem* VectorSpriteData::FindItem(int32_t id) const {
  for (const VectorItem& item : items) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

void VectorData_Read(const uint8_t* block, size_t length, VectorSpriteData& out) {
  BlockReader in(block, length);
  const int32_t header = in.I32("header");
  uint32_t blobLength = uint32_t(header);
  out.version = 4;
  if (header < 0) {
    blobLength = uint32_t(header) & 0x7FFFFFFFu;
    out.version = in.I32("format version");
  }
  const uint8_t* blob = in.Bytes(blobLength, "JPEG tables");
  out.jpegTables.assign(blob, blob + blobLength);

  const uint32_t items = in.Count(8, "items");
  out.items.reserve(items);
  for (uint32_t i = 0; i < items; ++i) {
    VectorItem item;
    item.type = in.I32("item type");
    item.id = in.I32("item id");
    if (item.type == VECTOR_ITEM_SHAPE) ReadShape(in, out.version, item, out.items);
    else if (item.type == VECTOR_ITEM_BITMAP) ReadBitmap(in, out.version, item, out.jpegTables);
    else item.type = VECTOR_ITEM_EMPTY;
    out.items.push_back(std::move(item));
  }

  out.headerWord = in.U32("frame header");
  const uint32_t frames = in.Count(20, "frames");
  ReadBounds(in, out.bounds, "frame header");
  const uint32_t masks = in.U32("frame header");
  out.maskWidth = in.I32("frame header");
  out.maskHeight = in.I32("frame header");
  out.frames.resize(frames);
  for (VectorFrame& frame : out.frames) {
    const uint32_t objects = in.Count(100, "frame objects");
    ReadBounds(in, frame.bounds, "frame");
    frame.objects.reserve(objects);
    for (uint32_t i = 0; i < objects; ++i) {
      frame.objects.push_back(ReadObject(in));
      const VectorObject& o = frame.objects.back();
      if (o.hasItem && (o.item < 0 || uint32_t(o.item) >= items))
        BlockReader::Fail("frame object", "item past the table");
    }
  }
  if (masks > (length / 4)) BlockReader::Fail("masks", "count does not fit the block");
  if (masks > 0 &&
      (out.maskWidth <= 0 || out.maskHeight <= 0 || int64_t(out.maskWidth) * out.maskHeight > (int64_t(1) << 26))) {
    BlockReader::Fail("masks", "size out of range");
  }
  out.masks.resize(masks);
  for (std::vector<uint8_t>& mask : out.masks) {
    const uint32_t bytes = in.U32("mask");
    const uint8_t* at = in.Bytes(bytes, "mask");
    mask.assign(at, at + bytes);
  }
}
