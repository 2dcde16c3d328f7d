// Backgrounds: single images addressed by their index in the game file,
// drawn whole, stretched, in part or tiled (the drawers are the graphics
// layer's), and in new-style files also tile sets. This header holds the
// background record, the background table and the reader of the "BGND"
// chunk. Images on the game file's texture pages keep the file offset of
// their page entry, as sprite frames do.
#pragma once

#include <string_view>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/sprite.h"
#include "core/program.h"
#include "images/bitmap32.h"

struct CBackground {
  int32_t width = 0, height = 0;  // the entry's bounding size; 0 without one
  bool transparent = false, smooth = false, preload = false;
  int32_t ownTexture = -1;  // a texture id made at run time, -1 none
  uint32_t pageEntry = 0;   // file offset of its "TPAG" entry, 0 none
  // The tile set of new-style files (zero otherwise).
  int32_t tileWidth = 0, tileHeight = 0, tileBorderX = 0, tileBorderY = 0, tileColumns = 0;
  int32_t framesPerTile = 0, tileCount = 0;
  int64_t frameLengthUs = 0;
  uint32_t tileTable = 0;  // file offset of tileCount x framesPerTile u32, 0 none
  // The frame table read from there: tile x frames per tile + frame gives the
  // tile's index on the page (0 nothing).
  std::vector<uint32_t> tileFrames;
  // Made at run time: the pixels, and the entry drawn in place of the file's
  // (its page is the own texture).
  CBitmap32 bitmap;
  bool ownsEntry = false;
  TexturePageEntry ownEntry{};
};

// Replaces the table with the chunk's backgrounds. `newStyle`: the header
// marks the file new-style (entries may carry a tile set). Throws
// ContainerError on data that does not fit the file; the table is then empty.
void Background_Load(const ChunkView& body, bool newStyle);
void Background_Reset();
int32_t Background_GetCount();
bool Background_Exists(int32_t index);
// Null for an empty slot or an index outside the table.
CBackground* Background_Get(int32_t index);
// "<undefined>" for an invalid index.
const char* Background_GetName(int32_t index);
// The first valid index with exactly that name; -1 when none.
int32_t Background_Find(const char* name);
int32_t Background_Find(std::string_view name);

// --- Slots of backgrounds made at run time --------------------------------------
// A new last slot holding an empty background named "__newbackground<index>".
int32_t Background_AddSlot();
// Takes back the slot Background_AddSlot just made; any other index changes nothing.
void Background_RemoveLastSlot(int32_t index);
// The background of a slot inside the table, made when empty; null outside it.
CBackground* Background_GetOrMake(int32_t index);
// Empties a slot (the table does not shrink); false for an invalid or empty one.
bool Background_FreeSlot(int32_t index);
