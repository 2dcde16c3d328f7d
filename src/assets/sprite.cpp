#include "assets/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/value.h"

TexturePageEntry TexturePageEntry_Read(const Container& file, uint32_t offset) {
  const uint8_t* bytes = file.Bytes(offset, sizeof(TexturePageEntry));
  TexturePageEntry entry;
  std::memcpy(&entry, bytes, sizeof entry);
  return entry;
}

// ===========================================================================
// The record
// ===========================================================================

CSprite::CSprite() { Reset(); }

CSprite::~CSprite() = default;

void CSprite::Reset() {
  ownPageEntries.clear();
  ownsPageEntries = false;
  bitmaps.clear();
  textureIds.clear();
  FreeMasks();
  masks.clear();
  containerMaskCount = 0;
  containerMaskData = nullptr;
  numFrames = 0;
  bbox = BBox{};
  width = 1;
  height = 1;
  transparent = true;
  smooth = false;
  preload = true;
  bboxMode = 0;
  precise = true;
  rotatedRect = false;
  xOrigin = 0;
  yOrigin = 0;
  pageEntries.clear();
  name = nullptr;
  index = 0;
  kind = SPRITE_KIND_BITMAP;
  vectorFromChunk = false;
  vectorDataOffset = 0;
  vectorVersion = 0;
  skeletonJsonOffset = skeletonJsonLength = 0;
  skeletonAtlasOffset = skeletonAtlasLength = 0;
  skeletonPageOffset = skeletonPageLength = 0;
  skeletonPageWidth = skeletonPageHeight = 0;
  vectorData.reset();
  skeleton.reset();
}

namespace {

// Sequential reads of one entry at file offsets, each bounded by the chunk body.
class EntryReader {
 public:
  EntryReader(const ChunkView& body, uint32_t entry) : body_(body) {
    if (entry < body.Offset() || entry - body.Offset() >= body.Length()) {
      throw ContainerError{"sprite entry at " + std::to_string(entry) + " lies outside the chunk"};
    }
    at_ = entry - body.Offset();
  }
  uint32_t U32() {
    const uint32_t v = body_.U32(at_);
    at_ += 4;
    return v;
  }
  int32_t I32() { return int32_t(U32()); }
  float F32() {
    const float v = body_.F32(at_);
    at_ += 4;
    return v;
  }
  // File offset of the next byte.
  uint64_t Here() const { return uint64_t(body_.Offset()) + at_; }
  // Passes over `length` bytes that must lie inside the body.
  void Skip(uint64_t length, const char* what) {
    if (length > body_.Length() - at_) throw ContainerError{std::string(what) + " runs past the end of the chunk"};
    at_ += length;
  }
  // A count of `elementSize`-byte elements that must fit before the body ends.
  uint32_t Count(uint64_t elementSize, const char* what) {
    const uint32_t count = U32();
    if (elementSize != 0 && uint64_t(count) > (body_.Length() - at_) / elementSize) {
      throw ContainerError{std::string(what) + " count " + std::to_string(count) + " does not fit the chunk"};
    }
    return count;
  }

 private:
  const ChunkView& body_;
  uint64_t at_;
};

void ReadPageEntryOffsets(EntryReader& in, const Container& file, uint32_t count, std::vector<uint32_t>& out) {
  out.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    out[i] = in.U32();
    if (out[i] != 0) file.Require(out[i], sizeof(TexturePageEntry));
  }
}

// A box reaching outside the frame covers no pixel of it there, and a far one
// would make every precise test walk millions of empty pixels a frame.
BBox ClampToFrame(BBox box, int32_t width, int32_t height) {
  const auto clamp = [](int32_t v, int32_t size) { return std::clamp(v, 0, std::max(size - 1, 0)); };
  return BBox{clamp(box.left, width), clamp(box.top, height), clamp(box.right, width), clamp(box.bottom, height)};
}

}  // namespace

void CSprite::LoadFromChunk(const ChunkView& body, uint32_t entry, bool newStyle) {
  Reset();
  const Container& file = body.Data();
  EntryReader in(body, entry);
  in.U32();  // the name: the table copies it
  width = in.I32();
  height = in.I32();
  bbox.left = in.I32();
  bbox.right = in.I32();
  bbox.bottom = in.I32();
  bbox.top = in.I32();
  transparent = in.U32() != 0;
  smooth = in.U32() != 0;
  preload = in.U32() != 0;
  bboxMode = in.I32();
  const int32_t collisionKind = in.I32();
  precise = collisionKind == 1;
  rotatedRect = collisionKind == 2;
  xOrigin = in.I32();
  yOrigin = in.I32();
  numFrames = in.I32();
  if (width < 0 || height < 0) throw ContainerError{"sprite has a negative size"};
  bbox = ClampToFrame(bbox, width, height);

  if (numFrames == -1) {
    in.U32();  // layout version
    kind = in.I32();
    if (newStyle) {
      playbackSpeed = in.F32();
      playbackSpeedType = in.I32();
    }
    // The file's frame count is -1 here; the record holds the 0 it stands for.
    numFrames = 0;
  } else if (numFrames < 0) {
    throw ContainerError{"sprite frame count " + std::to_string(numFrames) + " is negative"};
  }

  switch (kind) {
    case SPRITE_KIND_BITMAP: {
      if (newStyle && numFrames == 0) numFrames = int32_t(in.Count(4, "sprite frame"));
      if (uint64_t(numFrames) * 4 > uint64_t(body.Length())) throw ContainerError{"sprite frames do not fit"};
      ReadPageEntryOffsets(in, file, uint32_t(numFrames), pageEntries);
      const uint32_t maskCount = in.U32();
      if (maskCount >= 1) {
        const uint64_t maskBytes = uint64_t(height) * ((uint64_t(width) + 7) / 8);
        const uint64_t total = maskBytes * maskCount;
        if (maskCount > (1u << 30) || total > body.Length()) {
          throw ContainerError{"sprite mask block runs past the end of the chunk"};
        }
        const uint64_t at = in.Here();
        in.Skip(total, "sprite mask block");
        containerMaskCount = int32_t(maskCount);
        containerMaskData = file.Bytes(at, total);
        separateMasks = int32_t(maskCount) == numFrames;
      }
      ComputeCullRadius();
      break;
    }
    case SPRITE_KIND_VECTOR: {
      vectorVersion = in.I32();
      if (vectorVersion >= 8) {
        const uint32_t count = in.Count(4, "vector page entry");
        ReadPageEntryOffsets(in, file, count, pageEntries);
      }
      vectorDataOffset = uint32_t(in.Here());
      vectorFromChunk = true;
      break;
    }
    case SPRITE_KIND_SKELETON: {
      in.U32();
      skeletonJsonLength = in.U32();
      skeletonAtlasLength = in.U32();
      skeletonPageLength = in.U32();
      skeletonPageWidth = in.U32();
      skeletonPageHeight = in.U32();
      skeletonJsonOffset = uint32_t(in.Here());
      in.Skip(skeletonJsonLength, "skeleton text");
      skeletonAtlasOffset = uint32_t(in.Here());
      in.Skip(skeletonAtlasLength, "skeleton atlas");
      skeletonPageOffset = uint32_t(in.Here());
      in.Skip(skeletonPageLength, "skeleton page data");
      numFrames = SPRITE_SKELETON_FRAMES;
      break;
    }
    default: throw ContainerError{"sprite kind " + std::to_string(kind) + " is unknown"};
  }
}

void CSprite::ComputeCullRadius() {
  const int32_t corners[4][2] = {{0, 0}, {width, 0}, {0, height}, {width, height}};
  float radius = 0.0f;
  for (const auto& c : corners) {
    // The game file sets the origin: the differences may need 33 bits.
    const float dx = float(int64_t(c[0]) - xOrigin);
    const float dy = float(int64_t(c[1]) - yOrigin);
    radius = std::max(radius, std::ceil(std::sqrt(dx * dx + dy * dy)));
  }
  cullRadius = radius < 2147483648.0f ? int32_t(radius) : INT32_MAX;
}

void CSprite::ComputeBoundingBox() {
  ComputeCullRadius();
  if (bboxMode == 2) return;
  if (kind == SPRITE_KIND_VECTOR) return;  // the vector frame table owns its bounds
  if (numFrames <= 0) {
    bbox = BBox{};
    return;
  }
  if (bboxMode == 1 || !transparent) {
    bbox = BBox{0, 0, width - 1, height - 1};
    return;
  }
  BBox box{width - 1, height - 1, 0, 0};
  for (const CBitmap32& bitmap : bitmaps) {
    // A wholly transparent frame's bounds are its start values, which widen nothing.
    if (!bitmap.valid) continue;
    const BBox opaque = bitmap.GetOpaqueBounds();
    box.left = std::min(box.left, opaque.left);
    box.top = std::min(box.top, opaque.top);
    box.right = std::max(box.right, opaque.right);
    box.bottom = std::max(box.bottom, opaque.bottom);
  }
  bbox = box;
}

void CSprite::SetBBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (bboxMode == 2) bbox = ClampToFrame(BBox{left, top, right, bottom}, width, height);
}

void CSprite::SetBBoxMode(int32_t mode) {
  if (mode < 0 || mode > 2 || mode == bboxMode) return;
  bboxMode = mode;
  ComputeBoundingBox();
}

int64_t CSprite::GetTexture(int32_t frame) const {
  if (kind == SPRITE_KIND_VECTOR || numFrames <= 0) return -1;
  int32_t f = frame % numFrames;
  if (f < 0) f += numFrames;
  if (HasContainerPageEntries()) return size_t(f) < pageEntries.size() ? int64_t(pageEntries[f]) : -1;
  return size_t(f) < textureIds.size() ? textureIds[f] : -1;
}

const CBitmap32* CSprite::GetFrameBitmap(int32_t frame) const {
  if (frame < 0 || frame >= numFrames || size_t(frame) >= bitmaps.size()) return nullptr;
  return bitmaps[size_t(frame)].valid ? &bitmaps[size_t(frame)] : nullptr;
}

// ===========================================================================
// The table
// ===========================================================================

namespace {

struct SpriteTable {
  std::vector<std::unique_ptr<CSprite>> sprites;
  std::vector<std::unique_ptr<char[]>> names;
  std::unique_ptr<CHashMap<const char*, int32_t>> byName = std::make_unique<CHashMap<const char*, int32_t>>();
};

SpriteTable& Table() {
  static SpriteTable table;
  return table;
}

std::unique_ptr<char[]> CopyText(const char* text) {
  if (text == nullptr) text = "";
  const size_t length = std::strlen(text);
  std::unique_ptr<char[]> copy(new char[length + 1]);
  std::memcpy(copy.get(), text, length + 1);
  return copy;
}

}  // namespace

int32_t Sprite_GetCount() { return int32_t(Table().sprites.size()); }

bool Sprite_Exists(int32_t index) { return Sprite_Get(index) != nullptr; }

CSprite* Sprite_Get(int32_t index) {
  SpriteTable& table = Table();
  if (index < 0 || size_t(index) >= table.sprites.size()) return nullptr;
  return table.sprites[index].get();
}

const char* Sprite_GetName(int32_t index) {
  SpriteTable& table = Table();
  if (!Sprite_Exists(index) || !table.names[index]) return "<undefined>";
  return table.names[index].get();
}

int32_t Sprite_Find(const char* name) {
  if (name == nullptr) return -1;
  const int32_t* found = Table().byName->Find(name);
  return found ? *found : -1;
}

int32_t Sprite_Append(std::unique_ptr<CSprite> sprite) {
  SpriteTable& table = Table();
  const int32_t index = int32_t(table.sprites.size());
  sprite->index = index;
  table.sprites.push_back(std::move(sprite));
  table.names.emplace_back();
  return index;
}

void Sprite_DeleteAll() {
  SpriteTable& table = Table();
  table.sprites.clear();
  table.names.clear();
}

void Sprite_ResetTable() {
  SpriteTable& table = Table();
  // The name index refers to the names: empty it before they go.
  table.byName = std::make_unique<CHashMap<const char*, int32_t>>();
  Sprite_DeleteAll();
}

namespace {
SpriteKindReader g_kindReaders[3] = {};
}  // namespace

void Sprite_SetKindReader(int32_t kind, SpriteKindReader reader) {
  if (kind >= 0 && kind < 3) g_kindReaders[kind] = reader;
}

void Sprite_LoadChunk(const ChunkView& body, bool newStyle) {
  Sprite_ResetTable();
  const uint32_t count = body.Count(0, 4);
  SpriteTable loaded;
  loaded.sprites.resize(count);
  loaded.names.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t entry = body.U32(4 + 4 * uint64_t(i));
    if (entry == 0) continue;
    auto sprite = std::make_unique<CSprite>();
    sprite->LoadFromChunk(body, entry, newStyle);
    loaded.names[i] = CopyText(body.Data().String(body.Data().U32(entry)));
    // A later equal name takes the mapping over.
    loaded.byName->Remove(loaded.names[i].get());
    loaded.byName->Insert(loaded.names[i].get(), int32_t(i));
    sprite->index = int32_t(i);
    sprite->name = loaded.names[i].get();
    if (g_kindReaders[sprite->kind] != nullptr) g_kindReaders[sprite->kind](*sprite, body);
    loaded.sprites[i] = std::move(sprite);
  }
  SpriteTable& table = Table();
  table.sprites = std::move(loaded.sprites);
  table.names = std::move(loaded.names);
  table.byName = std::move(loaded.byName);
}

int32_t Sprite_AddSlot() {
  SpriteTable& table = Table();
  const int32_t index = int32_t(table.sprites.size());
  const std::string name = "__newsprite" + std::to_string(index);
  table.sprites.push_back(std::make_unique<CSprite>());
  table.names.push_back(CopyText(name.c_str()));
  return index;
}

void Sprite_RemoveLastSlot(int32_t index) {
  SpriteTable& table = Table();
  if (index < 0 || size_t(index) + 1 != table.sprites.size()) return;
  if (table.names[size_t(index)]) {
    const int32_t* found = table.byName->Find(table.names[size_t(index)].get());
    if (found != nullptr && *found == index) table.byName->Remove(table.names[size_t(index)].get());
  }
  table.sprites.pop_back();
  table.names.pop_back();
}

void Sprite_EnterName(int32_t index) {
  SpriteTable& table = Table();
  if (index < 0 || size_t(index) >= table.names.size() || !table.names[size_t(index)]) return;
  table.byName->Remove(table.names[size_t(index)].get());
  table.byName->Insert(table.names[size_t(index)].get(), index);
}

void Sprite_BindSlot(int32_t index) {
  CSprite* sprite = Sprite_Get(index);
  if (sprite == nullptr) return;
  sprite->index = index;
  sprite->name = Table().names[size_t(index)].get();
}

CSprite* Sprite_GetOrMake(int32_t index) {
  SpriteTable& table = Table();
  if (index < 0 || size_t(index) >= table.sprites.size()) return nullptr;
  if (!table.sprites[size_t(index)]) {
    table.sprites[size_t(index)] = std::make_unique<CSprite>();
    if (!table.names[size_t(index)])
      table.names[size_t(index)] = CopyText(("__newsprite" + std::to_string(index)).c_str());
  }
  return table.sprites[size_t(index)].get();
}

bool Sprite_FreeSlot(int32_t index) {
  SpriteTable& table = Table();
  if (!Sprite_Exists(index)) return false;
  table.sprites[size_t(index)]->Reset();
  table.sprites[size_t(index)].reset();
  if (table.names[size_t(index)]) {
    const int32_t* found = table.byName->Find(table.names[size_t(index)].get());
    if (found != nullptr && *found == index) table.byName->Remove(table.names[size_t(index)].get());
    table.names[size_t(index)].reset();
  }
  return true;
}
