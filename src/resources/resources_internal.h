// What the resource family's files share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/value.h"
#include "images/bitmap32.h"

struct CInstance;
struct DecodedImage;
struct AsyncRequest;
struct TexturePageEntry;

namespace resources_detail {

// Names beginning "http://" or "https://" (case-sensitively) are URLs.
bool IsUrl(const char* name);
// A file name mapped into `path`: the save area's file when it exists, else
// the game folder's; false (empty path) when neither has it.
inline constexpr size_t kPathCapacity = 1024;
bool MapExistingFile(const char* name, char (&path)[kPathCapacity]);
// Decodes by the first bytes: JPEG, GIF, then PNG (with `strictPng` only
// bytes that begin with the PNG signature are tried as PNG).
bool DecodeImageBytes(const uint8_t* bytes, size_t length, bool strictPng, DecodedImage* image);
// The image-loaded event's map of a finished download: "filename", "id",
// "http_status", "status" (0 when bytes arrived, else -1).
int32_t ImageEventMap(const AsyncRequest* context, int32_t index);

// A rectangle of the window or of a surface as a bitmap; invalid when
// nothing could be read. Parts outside stay transparent black.
CBitmap32 GrabScreen(int32_t x, int32_t y, int32_t w, int32_t h);
CBitmap32 GrabSurface(int32_t surface, int32_t x, int32_t y, int32_t w, int32_t h);
// A size a grab may have (positive and within the image limits).
bool GrabSizeAllowed(int32_t w, int32_t h);

// How many times larger than stored a page entry draws (at least 1).
int32_t EntryScale(const TexturePageEntry& entry);
// A page entry's pixels read back from its page into a bitmap of its bounding
// size divided by that scale (trimmed margins transparent); false when the
// page cannot be read.
bool ReadPageEntry(const TexturePageEntry& entry, CBitmap32* out);

// The "int > 0" reading of a flag argument.
inline bool IntAbove0(RValue* args, int index) { return Arg_Int32(args, index) > 0; }

// The walk of the prefetch and flush multi forms over a one-row array of
// indices, with their console lines for a value that is no array, an array
// of another shape and an entry that is not a real (skipped). `visit` gets
// each index in order; false from it ends the walk. True when the walk
// reached the end.
template <typename Visit>
bool ForEachArrayIndex(const RValue& list, const char* verb, Visit visit) {
  if (!list.IsArray() || list.arr == nullptr) {
    OutputConsole()->Output("%s: parameter should be array of sprite indices\n", verb);
    return false;
  }
  if (list.arr->rowCount != 1) {
    OutputConsole()->Output("%s: array parameter invalid\n", verb);
    return false;
  }
  const ArrayRow& row = list.arr->rows[0];
  for (int32_t i = 0; i < row.length; ++i) {
    const RValue& entry = row.items[i];
    if (!entry.IsReal()) {
      OutputConsole()->Output("%s: array entry %d has wrong type\n", verb, i);
      continue;
    }
    if (!visit(int32_t(entry.real))) return false;
  }
  return true;
}

// Prints "unsupported function" on the output console; result -1.
void Unsupported(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// What the prefetch and flush builtins do to the textures they name.
enum class TextureAction { Prefetch, Flush };

// The tables of the family, in registration order.
void RegisterSpriteFunctions(bool newStyle);
void RegisterBackgroundFunctions();
void RegisterPathFunctions();
void RegisterScriptAndTimeLineFunctions();
void RegisterObjectFunctions(bool newStyle);
void RegisterRoomFunctions(bool newStyle);
void RegisterAssetFunctions();

}  // namespace resources_detail
