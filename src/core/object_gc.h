// The object collector: in object-script mode, finds the objects of the
// object table that nothing reachable refers to and releases them.
#pragma once

#include <cstdint>

// Root markers of other areas, called in this order after the global object:
// the room's active and deactivated instances, then (under the
// data-structure lock, which the marker takes) every data structure.
struct ObjectGCRoots {
  void (*markInstances)(uint32_t* bitmap, int32_t bitCount) = nullptr;
  void (*markDataStructures)(uint32_t* bitmap, int32_t bitCount) = nullptr;
};
ObjectGCRoots& ObjectGC_Roots();

// One collection; does nothing outside object-script mode. Always false.
bool ObjectGC_Collect();
