// The object builtins of the resource family: queries and changes of the
// object classes (sprite, mask, flags, depth, parent, events).
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "resources_internal.h"
#include "world/events.h"
#include "world/instance.h"

namespace {

CObject* ObjectArg(RValue* args) { return Object_Lookup(Arg_Int32(args, 0)); }

template <typename Read>
void ObjectQuery(RValue& result, RValue* args, double missing, Read read) {
  const CObject* object = ObjectArg(args);
  ResultReal(result, object != nullptr ? double(read(*object)) : missing);
}

void F_ObjectExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Object_Exists(Arg_Int32(args, 0)) ? 1.0 : 0.0);
}
void F_ObjectGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultText(result, Object_Name(Arg_Int32(args, 0)));
}
void F_ObjectGetSprite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ObjectQuery(result, args, -1, [](const CObject& o) { return o.spriteIndex; });
}
void F_ObjectGetSolid(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ObjectQuery(result, args, 0, [](const CObject& o) { return (o.flags & OBJECT_FLAG_SOLID) != 0 ? 1 : 0; });
}
void F_ObjectGetVisible(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ObjectQuery(result, args, 0, [](const CObject& o) { return (o.flags & OBJECT_FLAG_VISIBLE) != 0 ? 1 : 0; });
}
void F_ObjectGetPersistent(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ObjectQuery(result, args, 0, [](const CObject& o) { return (o.flags & OBJECT_FLAG_PERSISTENT) != 0 ? 1 : 0; });
}
void F_ObjectGetDepth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ObjectQuery(result, args, -1, [](const CObject& o) { return o.depth; });
}
void F_ObjectGetMask(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ObjectQuery(result, args, -1, [](const CObject& o) { return o.maskIndex; });
}
void F_ObjectGetParent(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ObjectQuery(result, args, -1, [](const CObject& o) { return o.parentIndex; });
}
void F_ObjectGetPhysics(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ObjectQuery(result, args, 0, [](const CObject& o) { return o.physics.uses ? 1 : 0; });
}

// Walks the parent chain from the object's parent; the object itself is not
// its own ancestor. A chain that comes back on itself ends the walk.
void F_ObjectIsAncestor(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CObject* object = ObjectArg(args);
  const int32_t ancestor = Arg_Int32(args, 1);
  ResultReal(result, 0);
  if (object == nullptr) return;
  int32_t parent = object->parentIndex;
  for (int32_t steps = 0; steps <= Object_Count(); ++steps) {
    if (parent == ancestor) {
      ResultReal(result, 1);
      return;
    }
    const CObject* next = Object_Lookup(parent);
    if (next == nullptr) return;
    parent = next->parentIndex;
  }
}

void SetFlag(RValue* args, uint32_t flag) {
  CObject* object = ObjectArg(args);
  if (object == nullptr) return;
  if (Arg_Bool(args, 1)) object->flags |= flag;
  else object->flags &= ~flag;
}

void F_ObjectSetSprite(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CObject* object = ObjectArg(args)) object->spriteIndex = Arg_Int32(args, 1);
}
void F_ObjectSetSolid(RValue&, CInstance*, CInstance*, int, RValue* args) { SetFlag(args, OBJECT_FLAG_SOLID); }
void F_ObjectSetVisible(RValue&, CInstance*, CInstance*, int, RValue* args) { SetFlag(args, OBJECT_FLAG_VISIBLE); }
void F_ObjectSetPersistent(RValue&, CInstance*, CInstance*, int, RValue* args) {
  SetFlag(args, OBJECT_FLAG_PERSISTENT);
}
void F_ObjectSetCollisions(RValue&, CInstance*, CInstance*, int, RValue* args) {
  SetFlag(args, OBJECT_FLAG_SPATIAL_INDEX);
}
void F_ObjectSetDepth(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CObject* object = ObjectArg(args)) object->depth = Arg_Int32(args, 1);
}
void F_ObjectSetMask(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CObject* object = ObjectArg(args)) object->maskIndex = Arg_Int32(args, 1);
}

void F_ObjectSetParent(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0), parent = Arg_Int32(args, 1);
  CObject* object = Object_Lookup(index);
  if (index == parent || object == nullptr) return;
  if (parent < 0) {
    object->parentIndex = -1;
    object->parent = nullptr;
    ObjectLists_Build();
    return;
  }
  CObject* parentObject = Object_Lookup(parent);
  if (parentObject == nullptr) {
    Error_Report("Setting a non-existing parent.", false);
    return;
  }
  if (parentObject->IsDescendantOf(index)) {
    Error_Report("Creating a cycle in the parent relation.", false);
    return;
  }
  object->parentIndex = parent;
  if (parent < 1000000) object->parent = parentObject;
  ObjectLists_Build();
}

void F_ObjectAdd(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultReal(result, Object_Add()); }

// An object whose instances still live is kept: they point at it.
void F_ObjectDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  const CObject* object = Object_Lookup(index);
  if (object == nullptr) {
    Error_Report("Trying to delete non-existing object.", false);
    ResultReal(result, 0);
    return;
  }
  if (object->ownInstances.count > 0) {
    Error_Report("Trying to delete an object that has instances.", false);
    ResultReal(result, 0);
    return;
  }
  Object_Delete(index);
  ObjectLists_Build();
  ResultReal(result, 1);
}

void F_ObjectEventClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const CObject* object = ObjectArg(args);
  if (object == nullptr) return;
  CEvent* event = object->GetEvent(Arg_Int32(args, 1), Arg_Int32(args, 2));
  if (event == nullptr) return;
  event->Clear();
  ObjectLists_Build();
}

void F_ObjectEventAdd(RValue&, CInstance*, CInstance*, int, RValue*) {
  DebugConsole()->Output("object_event_add :: deprecated function\n");
}

const BuiltinSpec kObjectQueries[] = {
    {"object_exists", F_ObjectExists, 1, false},
    {"object_get_name", F_ObjectGetName, 1, false},
    {"object_name", F_ObjectGetName, 1, false},
    {"object_get_sprite", F_ObjectGetSprite, 1, false},
    {"object_get_solid", F_ObjectGetSolid, 1, false},
    {"object_get_visible", F_ObjectGetVisible, 1, false},
    {"object_get_persistent", F_ObjectGetPersistent, 1, false},
};
const BuiltinSpec kObjectGetDepth[] = {{"object_get_depth", F_ObjectGetDepth, 1, false}};
const BuiltinSpec kObjectMore[] = {
    {"object_get_mask", F_ObjectGetMask, 1, false},       {"object_get_parent", F_ObjectGetParent, 1, false},
    {"object_get_physics", F_ObjectGetPhysics, 1, false}, {"object_is_ancestor", F_ObjectIsAncestor, 2, false},
    {"object_set_sprite", F_ObjectSetSprite, 2, true},    {"object_set_solid", F_ObjectSetSolid, 2, true},
    {"object_set_visible", F_ObjectSetVisible, 2, true},  {"object_set_persistent", F_ObjectSetPersistent, 2, true},
};
const BuiltinSpec kObjectSetDepth[] = {{"object_set_depth", F_ObjectSetDepth, 2, true}};
const BuiltinSpec kObjectChanges[] = {
    {"object_set_mask", F_ObjectSetMask, 2, true},     {"object_set_collisions", F_ObjectSetCollisions, 2, true},
    {"object_set_parent", F_ObjectSetParent, 2, true}, {"object_add", F_ObjectAdd, 0, true},
    {"object_delete", F_ObjectDelete, 1, true},        {"object_event_clear", F_ObjectEventClear, 3, true},
    {"object_event_add", F_ObjectEventAdd, 4, true},
};

}  // namespace

void resources_detail::RegisterObjectFunctions(bool newStyle) {
  Builtin_RegisterTable(kObjectQueries);
  if (!newStyle) Builtin_RegisterTable(kObjectGetDepth);
  Builtin_RegisterTable(kObjectMore);
  if (!newStyle) Builtin_RegisterTable(kObjectSetDepth);
  Builtin_RegisterTable(kObjectChanges);
}
