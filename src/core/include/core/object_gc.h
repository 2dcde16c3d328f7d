// The object collector: in object-script mode, finds the objects of the
// object table that nothing reachable refers to and releases them.
#pragma once

#include <cstdint>

#include "platform/ports.h"

// Root markers of other areas, called in this order after the global object:
// the room's active and deactivated instances, then (under the
// data-structure lock, which the marker takes) every data structure.
#define COLLECTOR_PORTS(PORT)                                                 \
  PORT(markInstances, nullptr, void(uint32_t* bitmap, int32_t bitCount))      \
  PORT(markDataStructures, nullptr, void(uint32_t* bitmap, int32_t bitCount))

struct ObjectGCRoots {
  COLLECTOR_PORTS(VESK_PORT_MEMBER)
};
ObjectGCRoots& ObjectGC_Roots();

// One collection; does nothing outside object-script mode. Always false.
bool ObjectGC_Collect();
