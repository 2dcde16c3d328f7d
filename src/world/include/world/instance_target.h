// How scripts name the instances a builtin, a `with` or a variable access acts
// on: a few negative selectors, an object index (its instances and those of
// its descendants), or an instance id; and the walk over the instances a
// target selects.
#pragma once

#include <cstdint>

#include "core/builtins.h"
#include "world/instance.h"
#include "world/object.h"

struct InstanceNode;

inline constexpr int32_t TARGET_SELF = -1;
inline constexpr int32_t TARGET_OTHER = -2;
inline constexpr int32_t TARGET_ALL = -3;     // every instance of the room
inline constexpr int32_t TARGET_NOONE = -4;
inline constexpr int32_t TARGET_GLOBAL = -5;
inline constexpr int32_t TARGET_BUILTIN = -6;  // as self where instances are selected
inline constexpr int32_t TARGET_LOCAL = -7;
// Instance ids start here; below it a non-negative target is an object index.
inline constexpr int32_t INSTANCE_ID_FIRST = 100000;

inline bool Target_IsInstanceId(int32_t target) { return target >= INSTANCE_ID_FIRST; }

// Self and other become the ids of those instances when they exist; every
// other value stays as given.
inline int32_t Target_Resolve(int32_t target, const CInstance* self, const CInstance* other) {
  if (target == TARGET_SELF && self != nullptr) return self->id;
  if (target == TARGET_OTHER && other != nullptr) return other->id;
  return target;
}

// Whether `instance` is among those an all, instance id or object target
// selects.
inline bool Target_Matches(const CInstance* instance, int32_t target) {
  if (target == TARGET_ALL) return true;
  if (Target_IsInstanceId(target)) return instance->id == target;
  return Object_InstanceIsOf(instance, target);
}

// The target argument at `index`, resolved.
inline int32_t Target_Arg(RValue* args, int index, const CInstance* self, const CInstance* other) {
  return Target_Resolve(Arg_Int32(args, index), self, other);
}

// Walks the instances a target selects: -1 self, -2 other, -3 the room's
// active list, an id (100000 and above) that instance, otherwise an object
// index: its instances and its descendants', then the instances waiting in
// the changed-object and activation sets whose object is the target, then
// (when asked) the deactivated instances of the object and its descendants.
//
//   CInstanceIterator it;
//   for (it.Begin(target, self, other, false); it.Current() != nullptr; it.Advance()) ...
//
// The walk yields marked and deactivated instances as they stand in their
// lists; callers filter. It reads the lists live, so it must not outlast a
// change of them.
class CInstanceIterator {
 public:
  void Begin(int32_t target, CInstance* self, CInstance* other, bool includeDeactivated);
  // The instance at the cursor; null when the walk is over.
  CInstance* Current() const { return current_; }
  // True while the walk is in the changed-object or activation set: such an
  // instance may already have been yielded from its object's list.
  bool InDeferredSet() const { return source_ == Source::ChangedSet || source_ == Source::ActivationSet; }
  void Advance();

 private:
  enum class Source { Single, ActiveList, ObjectList, ChangedSet, ActivationSet, DeactivatedList, Done };

  // Moves from the cursor to the first instance the walk yields there or
  // after it, passing from source to source.
  void Settle();
  void NextSource();

  Source source_ = Source::Done;
  int32_t target_ = 0;
  bool includeDeactivated_ = false;
  CInstance* current_ = nullptr;
  CInstance* listCursor_ = nullptr;      // room lists
  InstanceNode* nodeCursor_ = nullptr;  // the object's list
  int32_t setIndex_ = 0;                // the deferred sets
};
