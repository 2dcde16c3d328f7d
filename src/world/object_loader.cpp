#include "world/world_run.h"

#include <string>

#include "world/events.h"
#include "world/instance.h"

namespace {

constexpr int32_t kNoParent = -100;

// The sprite word keeps bit 31 only together with one of bits 28-30.
int32_t SpriteIndex(uint32_t word) {
  if ((word & 0x70000000u) == 0) word &= 0x7FFFFFFFu;
  return int32_t(word);
}

uint64_t ReadPhysics(const Container& file, uint64_t at, int32_t version, PhysicsSettings& p) {
  p.uses = file.U32(at + 32) != 0;
  p.sensor = file.U32(at + 36) != 0;
  p.shape = file.I32(at + 40);
  p.density = file.F32(at + 44);
  p.restitution = file.F32(at + 48);
  p.group = file.I32(at + 52);
  p.linearDamping = file.F32(at + 56);
  p.angularDamping = file.F32(at + 60);
  const uint32_t points = file.U32(at + 64);
  uint64_t cursor = at + 68;
  if (version >= 9) {
    p.friction = file.F32(cursor);
    p.awake = file.U32(cursor + 4) != 0;
    p.kinematic = file.U32(cursor + 8) != 0;
    cursor += 12;
  } else {
    p.friction = 0.2f;
    p.awake = true;
    p.kinematic = false;
  }
  file.Require(cursor, uint64_t(points) * 8);
  p.points.resize(points);
  for (uint32_t i = 0; i < points; ++i) {
    p.points[i] = {file.F32(cursor), file.F32(cursor + 4)};
    cursor += 8;
  }
  return cursor;
}

// A list in the file: a count and that many offsets, all inside the file.
uint32_t ListCount(const Container& file, uint64_t at) {
  const uint32_t count = file.U32(at);
  file.Require(at + 4, uint64_t(count) * 4);
  return count;
}

// Subtypes are key codes, button numbers and such (all below 256), or for
// collisions another object's index: anything else is not a game file's.
constexpr int32_t kMaxSubtype = 255;

void ReadEvents(const Container& file, uint64_t at, CObject& object, uint32_t objectCount) {
  const uint32_t types = ListCount(file, at);
  if (types > uint32_t(EVENT_TYPE_COUNT)) throw ContainerError{"object has more than 15 event types"};
  for (uint32_t type = 0; type < types; ++type) {
    const uint32_t listOffset = file.U32(at + 4 + 4 * uint64_t(type));
    const uint32_t count = ListCount(file, listOffset);
    for (uint32_t e = 0; e < count; ++e) {
      const uint32_t entry = file.U32(listOffset + 4 + 4 * uint64_t(e));
      const int32_t subtype = file.I32(entry);
      const int64_t limit = type == uint32_t(EVENT_COLLISION) ? int64_t(objectCount) - 1 : kMaxSubtype;
      if (subtype < 0 || subtype > limit)
        throw ContainerError{"event subtype " + std::to_string(subtype) + " out of range"};
      const uint32_t actions = ListCount(file, entry + 4);
      CEvent* event = object.MakeEvent(int32_t(type), subtype);
      // Only the first action is read: the code index at its byte 32.
      if (actions > 0) event->Load(file.I32(uint64_t(file.U32(entry + 8)) + 32));
    }
  }
}

// Every parent chain must end: a cycle would make every walk up the chain
// (event inheritance, instance counts by object) loop or count twice.
void RefuseParentCycles(uint32_t objectCount) {
  for (uint32_t i = 0; i < objectCount; ++i) {
    const CObject* object = Object_Lookup(int32_t(i));
    uint32_t steps = 0;
    for (const CObject* p = object != nullptr ? object->parent : nullptr; p != nullptr; p = p->parent) {
      if (p == object || ++steps > objectCount)
        throw ContainerError{std::string("the parents of object ") + (object->name ? object->name : "") +
                             " form a cycle"};
    }
  }
}

}  // namespace

void Object_LoadChunk(const ChunkView& body, int32_t version) {
  const Container& file = body.Data();
  Object_FreeAll();
  const uint32_t count = body.Count(0, 4);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = body.U32(4 + 4 * uint64_t(i));
    if (at == 0) continue;
    auto* object = new CObject(int32_t(i));
    Object_Insert(object);  // owned by the table from here, also if reading throws
    object->SetName(file.RequiredString(file.U32(at)));
    object->spriteIndex = SpriteIndex(file.U32(at + 4));
    uint32_t flags = OBJECT_FLAGS_RESET & ~OBJECT_FLAG_VISIBLE;
    if (file.U32(at + 8)) flags |= OBJECT_FLAG_VISIBLE;
    if (file.U32(at + 12)) flags |= OBJECT_FLAG_SOLID;
    if (file.U32(at + 20)) flags |= OBJECT_FLAG_PERSISTENT;
    object->flags = flags;
    object->depth = file.I32(at + 16);
    const int32_t parent = file.I32(at + 24);
    object->parentIndex = parent == kNoParent ? -1 : parent;
    object->maskIndex = file.I32(at + 28);
    const uint64_t eventsAt = version >= 6 ? ReadPhysics(file, at, version, object->physics) : at + 32;
    ReadEvents(file, eventsAt, *object, count);
  }
  Object_ResolveParents();
  RefuseParentCycles(count);
}
