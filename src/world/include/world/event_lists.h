// Dispatch lists: for each event, the objects that define it or inherit it,
// in ascending object index. The per-step passes walk them.
#pragma once

#include <cstdint>
#include <vector>

struct ObjectIndexList {
  const int32_t* items = nullptr;
  int32_t count = 0;
};

// Rebuilds every list from the object table (game start, parent changes).
void ObjectLists_Build();
void ObjectLists_Free();
// The objects with (type, subtype); empty outside the scanned ranges.
ObjectIndexList ObjectLists_Get(int32_t type, int32_t subtype);

struct CObject;
// Two objects of which the first (or the second) finds a collision event
// with the other, own or inherited; the smaller index first.
struct CollisionPair {
  int32_t first, second;
  CObject* a;
  CObject* b;
  bool active;
};
// Listed when the collision events come from the object pairs (no spatial
// index, physics, or the game asks for the pair table); in object order.
const std::vector<CollisionPair>& ObjectLists_CollisionPairs();
