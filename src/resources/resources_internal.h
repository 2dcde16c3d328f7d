// What the resource family's files share.
#pragma once

#include "core/args.h"
#include "core/array_ref.h"
#include "core/console.h"
#include "core/value.h"

struct CInstance;

namespace resources_detail {

// The "int > 0" reading of a flag argument.
inline bool IntAbove0(RValue* args, int index) { return ZRGI32(args, index) > 0; }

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

// The tables of the family, in registration order.
void RegisterSpriteFunctions(bool newStyle);
void RegisterBackgroundFunctions();
void RegisterPathFunctions();
void RegisterScriptAndTimeLineFunctions();
void RegisterObjectFunctions(bool newStyle);
void RegisterRoomFunctions(bool newStyle);
void RegisterAssetFunctions();

}  // namespace resources_detail
