// Sprites made and changed at run time: added from image files, URLs, the
// screen and surfaces; duplicated, assigned, merged and deleted. Frames made
// here own their pixels (a bitmap each), a texture each and a page entry
// each that covers the whole texture.
//
// File names are looked up in the save area first, then in the game's folder
// (data/save_path.h). A URL load fills its sprite when the download arrives
// and raises the image-loaded event (60) with a map of "filename", "id",
// "http_status" and "status".
#pragma once

#include <cstddef>
#include <cstdint>

#include "assets/sprite.h"
#include "images/image_decode.h"

struct SpriteLoadOptions {
  int32_t frames = 1;  // frames cut from a horizontal strip; below 1 means 1
  bool precise = false;
  bool removeBackground = false;  // the bottom-left pixel's colour becomes transparent
  bool smooth = false;            // soften the edges that removal leaves
  bool preload = false;
  int32_t xOrigin = 0, yOrigin = 0;
  bool keepAlpha = false;  // the image's own alpha; no removal then
};

// --- The table ------------------------------------------------------------------
// A file name or an "http://" / "https://" URL (scheme compared case-
// sensitively). The new index, or -1 (no slot kept) when the file is missing
// or cannot be decoded. A URL sprite has no frames until its download ends.
int32_t Sprite_Add(const char* name, SpriteLoadOptions options);
// False for an invalid index, a failed load, and at once for a URL (which
// fills the sprite later).
bool Sprite_Replace(int32_t index, const char* name, SpriteLoadOptions options);
// Files only; the image's alpha is kept.
int32_t Sprite_AddAlpha(const char* name, int32_t frames, bool precise, bool preload, int32_t xOrigin, int32_t yOrigin);
bool Sprite_ReplaceAlpha(int32_t index, const char* name, int32_t frames, bool precise, bool preload, int32_t xOrigin,
                         int32_t yOrigin);
int32_t Sprite_AddEmpty();
// -1 for an invalid index or an empty slot.
int32_t Sprite_Duplicate(int32_t index);
bool Sprite_Assign(int32_t destination, int32_t source);
// Frees the sprite and its textures; the slot stays, empty. The instances
// it shaped are marked as moved.
bool Sprite_Delete(int32_t index);
// The bounding boxes of the current room's instances showing this sprite,
// or masked by it, are out of date (active instances, then deactivated
// ones): each is marked as moved.
void Sprite_MarkInstancesDirty(int32_t index);

// --- One sprite -----------------------------------------------------------------
// Reads a mapped path: ".json" names are skeletons (no skeleton runtime here,
// so they go on as images); JPEG, GIF, else PNG by the first bytes.
bool Sprite_LoadFromFile(CSprite& sprite, const char* path, const SpriteLoadOptions& options);
// Decodes image bytes by their signature (JPEG, then GIF, then PNG; with
// `strictPng` only bytes that begin with the PNG signature are tried as PNG).
bool Sprite_LoadImageBytes(CSprite& sprite, const uint8_t* bytes, size_t length, const SpriteLoadOptions& options,
                           bool strictPng);
// Cuts the image into options.frames frames of (width / frames) x height,
// dropping the columns left over; always preloaded.
bool Sprite_LoadFromPixels(CSprite& sprite, const DecodedImage& image, const SpriteLoadOptions& options);
// A one-frame sprite of the bitmap's size (the screen and surface grabs).
void Sprite_CreateFromBitmap(CSprite& sprite, const CBitmap32& bitmap, const SpriteLoadOptions& options);
// Appends the bitmap as a last frame, resized to the sprite's size (a sprite
// without frames takes the bitmap's size).
void Sprite_AddFrameFromBitmap(CSprite& sprite, const CBitmap32& bitmap, bool removeBackground, bool smooth,
                               bool keepAlpha);
// this <- source for bitmap sprites (a copy owning its bitmaps).
void Sprite_AssignFrom(CSprite& sprite, const CSprite& source);
// Reads a container sprite's frames back from its texture pages into bitmaps.
bool Sprite_ReadBackFrames(CSprite& sprite);
// Appends the source's frames, resized to this sprite's size. Both must hold
// bitmaps (else a non-fatal error and no change).
void Sprite_Merge(CSprite& sprite, const CSprite& source);
void Sprite_SetAlphaFromSprite(CSprite& sprite, const CSprite& source);

// One texture per frame bitmap, replacing the sprite's own textures.
void Sprite_CreateTextures(CSprite& sprite);
// Own page entries covering each frame's whole texture.
void Sprite_MakeOwnPageEntries(CSprite& sprite);
void Sprite_FreeTextures(CSprite& sprite);
// Textures, own page entries, bounding box and precise masks made again from
// the frame bitmaps.
void Sprite_RebuildFromBitmaps(CSprite& sprite);
// Frees the textures and empties the sprite; its slot index and name stay.
void Sprite_ResetKeepingSlot(CSprite& sprite);
