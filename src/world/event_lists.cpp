#include "world/event_lists.h"

#include <vector>

#include "world/object.h"

namespace {

constexpr int32_t kSubtypes = 256;
std::vector<int32_t> g_lists[EVENT_TYPE_COUNT][kSubtypes];

// The last subtype scanned per type; -1 for types without lists (collision
// uses pairs, Clean Up runs per instance).
constexpr int32_t kLastSubtype[EVENT_TYPE_COUNT] = {0, 0, 12, 16, -1, 128, 128, 128, 77, 128, 128, -1, -1, 128, 0};

}  // namespace

void ObjectLists_Build() {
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
}

void ObjectLists_Free() {
  for (auto& type : g_lists) {
    for (auto& list : type) std::vector<int32_t>().swap(list);
  }
}

ObjectIndexList ObjectLists_Get(int32_t type, int32_t subtype) {
  if (type < 0 || type >= EVENT_TYPE_COUNT || subtype < 0 || subtype >= kSubtypes) return {};
  const std::vector<int32_t>& list = g_lists[type][subtype];
  return {list.data(), static_cast<int32_t>(list.size())};
}
