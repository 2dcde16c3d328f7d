#include "world/world_run.h"

#include "core/program.h"
#include "world/instance.h"

namespace {

void MarkInstances(uint32_t* bitmap, int32_t bitCount) {
  for (CInstance* i = Room_ActiveList().head; i != nullptr; i = i->next) i->Mark(bitmap, bitCount);
  for (CInstance* i = Room_DeactivatedList().head; i != nullptr; i = i->next) i->Mark(bitmap, bitCount);
}

}  // namespace

void World_InstallGCRoots() { ObjectGC_Roots().markInstances = MarkInstances; }
