// Dispatch lists: for each event, the objects that define it or inherit it,
// in ascending object index. The per-step passes walk them.
#pragma once

#include <cstdint>

struct ObjectIndexList {
  const int32_t* items = nullptr;
  int32_t count = 0;
};

// Rebuilds every list from the object table (game start, parent changes).
void ObjectLists_Build();
void ObjectLists_Free();
// The objects with (type, subtype); empty outside the scanned ranges.
ObjectIndexList ObjectLists_Get(int32_t type, int32_t subtype);
