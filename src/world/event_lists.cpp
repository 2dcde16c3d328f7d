#include "world/events.h"

#include <algorithm>
#include <vector>

#include "world/instance.h"
#include "world/movement/collision.h"

namespace {

constexpr int32_t kSubtypes = 256;
std::vector<int32_t> g_lists[EVENT_TYPE_COUNT][kSubtypes];

// The last subtype scanned per type; -1 for types without lists (collision
// uses pairs, Clean Up runs per instance).
constexpr int32_t kLastSubtype[EVENT_TYPE_COUNT] = {0, 0, 12, 16, -1, 128, 128, 128, 77, 128, 128, -1, -1, 128, 0};
constexpr int32_t kCollision = 4;
std::vector<CollisionPair> g_collisionPairs;

bool AnyObjectUsesPhysics() {
  for (int32_t i = 0; i < Object_Count(); ++i) {
    const CObject* object = Object_Lookup(i);
    if (object != nullptr && object->physics.uses) return true;
  }
  return false;
}

// Every (i, j) where i finds a collision event with j marks both objects;
// with `listPairs` each unordered pair is also listed once.
void BuildCollisionPairs(bool listPairs) {
  g_collisionPairs.clear();
  const int32_t objects = Object_Count();
  for (int32_t i = 0; i < objects; ++i) {
    CObject* a = Object_Lookup(i);
    if (a == nullptr) continue;
    for (int32_t j = 0; j < objects; ++j) {
      CObject* b = Object_Lookup(j);
      if (b == nullptr || a->FindEvent(kCollision, j) == nullptr) continue;
      a->flags |= OBJECT_FLAG_COLLIDES;
      b->flags |= OBJECT_FLAG_COLLIDES;
      if (!listPairs) continue;
      const int32_t lo = std::min(i, j), hi = std::max(i, j);
      const bool listed = std::any_of(g_collisionPairs.begin(), g_collisionPairs.end(),
                                      [&](const CollisionPair& p) { return p.first == lo && p.second == hi; });
      if (!listed) g_collisionPairs.push_back(CollisionPair{lo, hi, Object_Lookup(lo), Object_Lookup(hi), true});
    }
  }
}

}  // namespace

void ObjectLists_Build() {
  Object_ChainsChanged();
  const int32_t objects = Object_Count();
  for (int32_t type = 0; type < EVENT_TYPE_COUNT; ++type) {
    for (int32_t subtype = 0; subtype <= kLastSubtype[type]; ++subtype) {
      std::vector<int32_t>& list = g_lists[type][subtype];
      list.clear();
      for (int32_t i = 0; i < objects; ++i) {
        const CObject* object = Object_Lookup(i);
        if (object != nullptr && object->FindEvent(type, subtype) != nullptr) list.push_back(i);
      }
    }
  }
  const CollisionSettings& collision = Collision_Settings();
  BuildCollisionPairs(collision.pairTable || !collision.spatialIndex || AnyObjectUsesPhysics());
}

void ObjectLists_Free() {
  for (auto& type : g_lists) {
    for (auto& list : type) std::vector<int32_t>().swap(list);
  }
  std::vector<CollisionPair>().swap(g_collisionPairs);
}

const std::vector<CollisionPair>& ObjectLists_CollisionPairs() { return g_collisionPairs; }

ObjectIndexList ObjectLists_Get(int32_t type, int32_t subtype) {
  if (type < 0 || type >= EVENT_TYPE_COUNT || subtype < 0 || subtype >= kSubtypes) return {};
  const std::vector<int32_t>& list = g_lists[type][subtype];
  return {list.data(), static_cast<int32_t>(list.size())};
}
