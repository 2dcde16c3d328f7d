#include "core/program/objects.h"

#include "core/program/variables.h"
#include "core/value/memory.h"

ObjectGCRoots& ObjectGC_Roots() {
  static ObjectGCRoots roots;
  return roots;
}

bool ObjectGC_Collect() {
  if (!ObjectScript_Enabled()) return false;
  ++ObjectGC_Counter();
  ObjectGC_MarkedCount() = 0;

  ObjectTable& table = ObjectTable_Get();
  const int32_t bitCount = table.capacity;
  const int32_t words = (bitCount + 31) / 32;
  if (words == 0) return false;
  MemoryTag_Push("VM_Exec");
  auto* bitmap = static_cast<uint32_t*>(MEM_ALLOC_CLEAR(sizeof(uint32_t) * words));
  MemoryTag_Pop();

  if (ZRObjectBase* global = Variable_GlobalObject()) global->Mark(bitmap, bitCount);
  const ObjectGCRoots& roots = ObjectGC_Roots();
  if (roots.markInstances != nullptr) roots.markInstances(bitmap, bitCount);
  for (ZRObjectBase* root : ObjectScript_Hooks().roots) {
    if (root != nullptr) root->Mark(bitmap, bitCount);
  }
  if (roots.markDataStructures != nullptr) roots.markDataStructures(bitmap, bitCount);
  // Objects that running code holds only in its locals.
  for (int32_t i = 0; i < ThisStack_Count(); ++i) {
    if (ZRObjectBase* held = ThisStack_At(i)) held->Mark(bitmap, bitCount);
  }

  // Bits past the capacity count as reachable: no such entry may be freed.
  if (bitCount % 32 != 0) bitmap[words - 1] |= ~0u << (bitCount % 32);

  // Releasing an object may run its "dispose", which may register new
  // objects in entries already swept or not: those carry this pass's stamp
  // and are left alone. Only the capacity the bitmap was made for is walked.
  const uint32_t pass = ObjectGC_Counter();
  for (int32_t i = 0; i < bitCount; ++i) {
    if (bitmap[i >> 5] & (1u << (i & 31))) continue;
    ZRObjectBase* object = table.entries[i];
    if (object != nullptr && object->creationStamp != pass) ZRObjectBase_Free(object);
  }
  MEM_FREE(bitmap);
  return false;
}
