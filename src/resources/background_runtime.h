// Backgrounds made and changed at run time: filled, gradients, grabbed from
// the screen or a surface, loaded from image files and URLs, copied and
// deleted. Such a background owns its bitmap, a texture and the page entry
// it is drawn through.
#pragma once

#include <cstdint>

#include "assets/background.h"

// A file (save area first, then the game's folder) or an "http://" /
// "https://" URL: the new index, or -1 (no slot kept). A URL background has
// no image until its download ends, which raises the image-loaded event.
int32_t Background_Add(const char* name, bool removeBackground, bool smooth, bool preload);
// False for an index outside the table, a failed load, and at once for a URL.
bool Background_Replace(int32_t index, const char* name, bool removeBackground, bool smooth, bool preload);
int32_t Background_AddEmpty();
bool Background_Delete(int32_t index);
// -1 when the index is not valid.
int32_t Background_Duplicate(int32_t index);
bool Background_Assign(int32_t destination, int32_t source);

// The background becomes the image: with keep alpha its alpha is kept, else
// made opaque; then the bottom-left colour removed when `transparent`. An
// image past the largest texture becomes a capped block of 0xFFFF0000.
void Background_CreateFromBitmap(CBackground& background, const CBitmap32& image, bool transparent, bool smooth,
                                 bool preload, bool keepAlpha);
void Background_CreateFilled(CBackground& background, int32_t width, int32_t height, uint32_t colour, bool preload);
void Background_CreateGradient(CBackground& background, int32_t width, int32_t height, uint32_t colour1,
                               uint32_t colour2, int32_t kind, bool preload);
// Both must hold bitmaps, else "Both bitmaps need to be duplicated first".
void Background_SetAlphaFrom(CBackground& background, const CBackground& source);
// Frees the own texture and entry and empties the background.
void Background_Clear(CBackground& background);
