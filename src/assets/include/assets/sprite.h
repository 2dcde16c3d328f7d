// Sprites: numbered, named sequences of frames of one size with an origin, a
// bounding box and collision masks. This header holds the sprite record, the
// sprite table and the reader of the "SPRT" chunk; the mask building and the
// per-pixel collision tests are in sprite_mask.cpp.
//
// The container stays read-only: frames keep the file offsets of their
// texture-page entries, and packed masks are read in place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/bitmap.h"
#include "core/program.h"

// One rectangle of a texture page, as the "TPAG" chunk stores it (22 bytes).
struct TexturePageEntry {
  int16_t sourceX, sourceY, sourceWidth, sourceHeight;
  int16_t targetX, targetY, targetWidth, targetHeight;
  int16_t boundingWidth, boundingHeight;
  int16_t texturePage;
};
static_assert(sizeof(TexturePageEntry) == 22);

// Reads the entry at a file offset; throws ContainerError when it does not fit.
TexturePageEntry TexturePageEntry_Read(const Container& file, uint32_t offset);

// One byte per pixel, row by row: 1 solid, 0 empty.
struct CollisionMask {
  int32_t size = 0;  // width * height
  std::vector<uint8_t> bits;
};

// The shapes of a vector sprite and the skeleton of a skeleton sprite, held
// by the areas that read and draw them.
struct VectorSpriteData;
class CSkeletonSprite;

inline constexpr int32_t SPRITE_KIND_BITMAP = 0;
inline constexpr int32_t SPRITE_KIND_VECTOR = 1;
inline constexpr int32_t SPRITE_KIND_SKELETON = 2;
inline constexpr int32_t SPRITE_SKELETON_FRAMES = 2147483647;

// Shape kinds of sprite_collision_mask.
inline constexpr int32_t MASK_PRECISE = 0;
inline constexpr int32_t MASK_RECTANGLE = 1;
inline constexpr int32_t MASK_ELLIPSE = 2;
inline constexpr int32_t MASK_DIAMOND = 3;

class CSprite {
 public:
  CSprite();
  virtual ~CSprite();
  CSprite(const CSprite&) = delete;
  CSprite& operator=(const CSprite&) = delete;

  // Frees everything the sprite holds and restores the defaults.
  void Reset();
  // Fills the sprite from the "SPRT" entry at the file offset `entry`, every
  // read bounded by the chunk body. `newStyle`: the header marks the
  // container new-style. Throws ContainerError on data that does not fit.
  void LoadFromChunk(const ChunkView& body, uint32_t entry, bool newStyle);
  // Runs for sprites made or changed at run time.
  void ComputeBoundingBox();
  void ComputeCullRadius();
  void SetBBox(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void SetBBoxMode(int32_t mode);
  // The frame's page-entry offset (container sprites) or texture id; -1 for
  // vector sprites and sprites without frames.
  int64_t GetTexture(int32_t frame) const;
  // The frame's own bitmap (sprites made at run time or duplicated), for a
  // frame inside 0 .. numFrames - 1; null otherwise.
  const CBitmap32* GetFrameBitmap(int32_t frame) const;
  // Frames drawn straight from the container's texture pages (no pixels here).
  bool HasContainerPageEntries() const { return bitmaps.empty() && !ownsPageEntries; }

  // --- Collision masks ----------------------------------------------------
  // Expands the container's packed masks on first need.
  void UnpackMasks(int32_t frame = 0);
  void FreeMasks();
  void BuildPreciseMasks();
  void SetPrecise(bool value);
  void SetCollisionMask(bool separate, int32_t bboxMode, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        int32_t kind, uint32_t tolerance);
  // One frame's mask by shape kind from the sprite's bounding box; the bytes
  // of `previous` (when given) are added.
  void BuildMask(const CollisionMask* previous, CollisionMask& target, const CBitmap32* bitmap, int32_t kind,
                 uint32_t tolerance) const;
  // Masks from run-length data: each byte b gives (b & 0x7F) + 1 pixels of
  // value b >> 7. Runs past the end of a mask are cut off.
  void SetVectorMasks(const uint8_t* const* data, const int32_t* lengths, int32_t count);
  // The mask a frame uses: frame modulo the mask count, negatives from the
  // end. Null without masks.
  const CollisionMask* MaskForFrame(int32_t frame) const;

  // Per-pixel tests, run after the bounding boxes have overlapped. Boxes and
  // rectangles are inclusive room pixels; angles are degrees.
  bool PreciseCollision(int32_t frame1, const BBox& box1, int32_t x1, int32_t y1, float xscale1, float yscale1,
                        float angle1, CSprite* sprite2, int32_t frame2, const BBox& box2, int32_t x2, int32_t y2,
                        float xscale2, float yscale2, float angle2);
  bool PointCollision(int32_t frame, const BBox& box, int32_t x, int32_t y, float xscale, float yscale, float angle,
                      int32_t px, int32_t py);
  bool RectangleCollision(int32_t frame, const BBox& box, int32_t x, int32_t y, float xscale, float yscale, float angle,
                          const BBox& rect);
  bool EllipseCollision(int32_t frame, const BBox& box, int32_t x, int32_t y, float xscale, float yscale, float angle,
                        const BBox& rect);
  // The caller passes x1 <= x2.
  bool LineCollision(int32_t frame, const BBox& box, int32_t x, int32_t y, float xscale, float yscale, float angle,
                     int32_t x1, int32_t y1, int32_t x2, int32_t y2);

  // --- Fields -------------------------------------------------------------
  int32_t bboxMode = 0;  // 0 automatic, 1 full image, 2 manual
  BBox bbox;
  int32_t numFrames = 0;
  int32_t width = 1, height = 1;
  int32_t xOrigin = 0, yOrigin = 0;
  int32_t cullRadius = 0;
  bool precise = true;
  bool rotatedRect = false;
  bool masksReady = false;
  bool transparent = true;
  bool smooth = false;
  bool preload = true;
  bool separateMasks = true;
  bool ownsPageEntries = false;
  std::vector<CollisionMask> masks;
  std::vector<CBitmap32> bitmaps;   // frames of sprites made at run time
  std::vector<int32_t> textureIds;  // per frame, -1 none
  // Per frame: file offset of the frame's texture-page entry, 0 none.
  std::vector<uint32_t> pageEntries;
  // Page entries made at run time, one per frame, when ownsPageEntries.
  std::vector<TexturePageEntry> ownPageEntries;
  const char* name = nullptr;  // the table's text
  int32_t index = 0;
  int32_t containerMaskCount = 0;
  const uint8_t* containerMaskData = nullptr;  // packed bits inside the container
  float playbackSpeed = 30.0f;
  int32_t playbackSpeedType = 0;
  int32_t kind = SPRITE_KIND_BITMAP;
  bool vectorFromChunk = false;
  // Where the vector data block or the skeleton texts lie in the file (0 none);
  // their readers are separate.
  uint32_t vectorDataOffset = 0;
  int32_t vectorVersion = 0;
  uint32_t skeletonJsonOffset = 0, skeletonJsonLength = 0;
  uint32_t skeletonAtlasOffset = 0, skeletonAtlasLength = 0;
  uint32_t skeletonPageOffset = 0, skeletonPageLength = 0;
  uint32_t skeletonPageWidth = 0, skeletonPageHeight = 0;
  std::shared_ptr<VectorSpriteData> vectorData;  // kind 1, once read
  std::shared_ptr<CSkeletonSprite> skeleton;     // kind 2, once read
};

// --- The sprite table ------------------------------------------------------

int32_t Sprite_GetCount();
bool Sprite_Exists(int32_t index);
CSprite* Sprite_Get(int32_t index);
// "<undefined>" when not valid or empty.
const char* Sprite_GetName(int32_t index);
// -1 when absent; with equal names the later slot wins.
int32_t Sprite_Find(const char* name);
// Reads the "SPRT" chunk into the table. The table is replaced only when the
// whole chunk reads; on ContainerError it is left empty.
void Sprite_LoadChunk(const ChunkView& body, bool newStyle);
// Readers of the data that vector and skeleton entries carry, run by
// Sprite_LoadChunk for each entry of their kind; they throw ContainerError.
using SpriteKindReader = void (*)(CSprite& sprite, const ChunkView& body);
void Sprite_SetKindReader(int32_t kind, SpriteKindReader reader);
void Sprite_ResetTable();
// Appends a sprite made at run time (unnamed); returns its index.
int32_t Sprite_Append(std::unique_ptr<CSprite> sprite);
void Sprite_DeleteAll();

// --- Slots of sprites made at run time ----------------------------------------
// A new last slot holding an empty sprite, named "__newsprite<index>"; the
// name is not yet in the name index. Returns the index.
int32_t Sprite_AddSlot();
// Takes back the slot Sprite_AddSlot just made (a load that failed); any
// other index changes nothing.
void Sprite_RemoveLastSlot(int32_t index);
// Enters the slot's name into the name index (a later equal name wins).
void Sprite_EnterName(int32_t index);
// Points the slot's sprite at its slot: its index and the table's name.
void Sprite_BindSlot(int32_t index);
// The sprite of a slot inside the table, made when the slot is empty; null
// for an index outside the table.
CSprite* Sprite_GetOrMake(int32_t index);
// Empties a slot: the sprite and its name go and the name leaves the name
// index. The table does not shrink. False for an invalid or empty slot.
bool Sprite_FreeSlot(int32_t index);
